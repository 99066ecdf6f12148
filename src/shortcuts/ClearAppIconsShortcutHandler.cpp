/*
 * Gives ShortcutHandler a function that marks the action as made by a shortcut, then clears the
 * active app icons, if ShortcutActions are installed.
 */
#include "shortcuts/ClearAppIconsShortcutHandler.h"

#include "shortcuts/ShortcutActions.h"

namespace {
void clearIcons() {
    ShortcutActions* actions = ShortcutActions::installed();
    if (!actions) return;
    actions->setAnalyticsActionIsShortcut(true);
    actions->clearActiveAppIcons();
}
} // namespace

ClearAppIconsShortcutHandler::ClearAppIconsShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut)
    : ShortcutHandler(std::move(shortcut), clearIcons) {}
