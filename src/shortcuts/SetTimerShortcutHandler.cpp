/*
 * Toggles the timer input through whichever actions are installed when run() is called; with none,
 * does nothing.
 */
#include "shortcuts/SetTimerShortcutHandler.h"

#include "shortcuts/ShortcutActions.h"

namespace {
void run() {
    if (ShortcutActions* actions = ShortcutActions::installed()) actions->toggleTimerInput();
}
} // namespace

SetTimerShortcutHandler::SetTimerShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut)
    : ShortcutHandler(std::move(shortcut), run) {}
