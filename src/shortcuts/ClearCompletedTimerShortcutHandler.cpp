/*
 * Gives ShortcutHandler a function that asks the installed ShortcutActions to clear completed
 * timers, and does nothing when there are none.
 */
#include "shortcuts/ClearCompletedTimerShortcutHandler.h"

#include "shortcuts/ShortcutActions.h"

namespace {
void run() {
    if (ShortcutActions* actions = ShortcutActions::installed()) actions->clearCompletedTimers();
}
} // namespace

ClearCompletedTimerShortcutHandler::ClearCompletedTimerShortcutHandler(
    std::shared_ptr<CGSKeyboardShortcut> shortcut)
    : ShortcutHandler(std::move(shortcut), run) {}
