/*
 * Binds a keyboard shortcut to clearing the active app icons.
 */
#pragma once

#include "shortcuts/ShortcutHandler.h"

class ClearAppIconsShortcutHandler : public ShortcutHandler {
public:
    explicit ClearAppIconsShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut);
};
