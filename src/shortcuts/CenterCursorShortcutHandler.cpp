/*
 * Gives ShortcutHandler a function that marks the action as made by a shortcut, then centres the
 * pointer; without installed ShortcutActions it does nothing.
 */
#include "shortcuts/CenterCursorShortcutHandler.h"

#include "shortcuts/ShortcutActions.h"

namespace {
void centerPointer() {
    ShortcutActions* actions = ShortcutActions::installed();
    if (!actions) return;
    actions->setAnalyticsActionIsShortcut(true);
    actions->centerCursorAction();
}
} // namespace

CenterCursorShortcutHandler::CenterCursorShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut)
    : ShortcutHandler(std::move(shortcut), centerPointer) {}
