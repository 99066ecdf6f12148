#pragma once

#include "shortcuts/ShortcutHandler.h"

// Opens or closes the duration panel beside the pointer.
class SetTimerShortcutHandler : public ShortcutHandler {
public:
    explicit SetTimerShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut);
};
