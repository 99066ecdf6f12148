#pragma once

#include "shortcuts/ShortcutHandler.h"

// Removes the finished timers started here.
class ClearCompletedTimerShortcutHandler : public ShortcutHandler {
public:
    explicit ClearCompletedTimerShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut);
};
