#include "shortcuts/CenterCursorShortcutHandler.h"

#include "platform/Pointer.h"
#include "platform/Screens.h"
#include "services/QMAnalytics.h"
#include "shortcuts/ShortcutActions.h"

namespace {
// Moves the pointer to the centre of the screen it is on.
void centerPointer() {
    ShortcutActions* actions = ShortcutActions::installed();
    if (!actions) return;
    actions->setAnalyticsActionIsShortcut(true);
    const auto screen = Screens::screenUnderPointer();
    Pointer::warp(screen ? Screens::screenCenterInGlobalCoordinates(*screen) : QPoint(0, 0));
    QMAnalytics::shared().trackAction(QStringLiteral("action_center_cursor"), actions->actionIsShortcut(),
                                      false, false, false);
    actions->setAnalyticsActionIsShortcut(false);
}
} // namespace

CenterCursorShortcutHandler::CenterCursorShortcutHandler(std::shared_ptr<CGSKeyboardShortcut> shortcut)
    : ShortcutHandler(std::move(shortcut), centerPointer) {}
