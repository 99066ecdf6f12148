/*
 * Binds a keyboard shortcut to the action that centres the pointer.
 */
#pragma once

#include "shortcuts/ShortcutHandler.h"

class CenterCursorShortcutHandler : public ShortcutHandler {
public:
    explicit CenterCursorShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut);
};
