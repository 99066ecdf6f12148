/*
 * Gives ShortcutHandler a function that toggles the items beside the pointer through the installed
 * ShortcutActions, logging each step. With none installed, it logs an error and does nothing more.
 */
#include "shortcuts/AppListShortcutHandler.h"

#include "shortcuts/ShortcutActions.h"

namespace {
const Log& actionLog() {
    static const Log log(Log::appSubsystem(), QStringLiteral("AppListShortcutHandler"));
    return log;
}

// Shows or hides the items beside the pointer, reported as done by a shortcut.
void showOrHide() {
    actionLog().info(QStringLiteral("AppListShortcutHandler closure invoked"));
    ShortcutActions* actions = ShortcutActions::installed();
    if (!actions) {
        actionLog().error(QStringLiteral("AppDelegate not found!"));
        return;
    }
    actionLog().info(QStringLiteral("AppDelegate found, calling toggleAppActivityIconsAction"));
    // Set before the toggle, so the mark is already in place while the action runs.
    actions->setAnalyticsActionIsShortcut(true);
    actions->toggleAppActivityIcons();
}
} // namespace

AppListShortcutHandler::AppListShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut)
    : ShortcutHandler(std::move(shortcut), showOrHide) {
    actionLog().info(QStringLiteral("AppListShortcutHandler initialized and recognizer bound"));
}
