/*
 * Binds a keyboard shortcut to toggling the items beside the pointer.
 */
#pragma once

#include "shortcuts/ShortcutHandler.h"

class AppListShortcutHandler : public ShortcutHandler {
public:
    explicit AppListShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut);
};
