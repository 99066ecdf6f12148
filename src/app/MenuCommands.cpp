#include "app/MenuCommands.h"

#include "app/PointerItems.h"
#include "app/WindowPresenter.h"
#include "platform/common/Screens.h"
#include "platform/common/Updater.h"
#include "platform/x11/Pointer.h"
#include "services/AnalyticsEvents.h"
#include "services/AppInfo.h"
#include "services/QMAnalytics.h"
#include "timers/FloatingTimerInputController.h"
#include "timers/TimerCreator.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <utility>

namespace {
// The feed's version and a server's words are shown as they are, never read as markup.
QMessageBox::StandardButton askPlain(QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    QMessageBox box(icon, QStringLiteral("Quillmere"), text, buttons);
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

void offerRelease(const Updater::Result& result) {
    if (result.link.isEmpty()) {
        askPlain(QMessageBox::Information, QStringLiteral("Quillmere %1 is available.").arg(result.version));
        return;
    }
    if (askPlain(QMessageBox::Question,
                 QStringLiteral("Quillmere %1 is available. Open its download page?").arg(result.version),
                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        QDesktopServices::openUrl(result.link);
}

void reportUpdateCheck(const Updater::Result& result) {
    using Kind = Updater::Result::Kind;
    switch (result.kind) {
    case Kind::notConfigured:
        askPlain(QMessageBox::Information,
                 QStringLiteral("Updates to Quillmere come with the installed package: "
                                "update it with your system's package manager."));
        break;
    case Kind::upToDate:
        askPlain(QMessageBox::Information,
                 QStringLiteral("Quillmere %1 is the newest version.").arg(AppInfo::version()));
        break;
    case Kind::available:
        offerRelease(result);
        break;
    case Kind::failed:
        askPlain(QMessageBox::Warning, QStringLiteral("Could not check for updates: ") + result.message);
        break;
    }
}
} // namespace

MenuCommands::MenuCommands(PointerItems& items, WindowPresenter& windows, QMAnalytics& analytics,
                           TimerCreator& timers, FloatingTimerInputController& timerInput, QObject* parent)
    : QObject(parent)
    , items(items)
    , windows(windows)
    , analytics(analytics)
    , timers(timers)
    , timerInput(timerInput) {}

MenuCommands::~MenuCommands() = default;

bool MenuCommands::takeActionIsShortcut() {
    return std::exchange(analyticsActionIsShortcut, false);
}

void MenuCommands::toggleAppActivityIconsAction(const QString& sender) {
    items.toggleAppActivityIconsAction(sender, takeActionIsShortcut());
}

void MenuCommands::clearActiveAppIcons() {
    items.clearActiveAppIcons(takeActionIsShortcut());
}

void MenuCommands::centerCursorAction() {
    const auto screen = Screens::screenUnderPointer();
    Pointer::warp(screen ? Screens::screenCenterInGlobalCoordinates(*screen) : QPoint(0, 0));
    items.followPointer();
    analytics.trackAction(AnalyticsEvent::actionCenterCursor, takeActionIsShortcut(), false, false, false);
}

void MenuCommands::prefsAction() {
    windows.openSettingsWindow(QStringLiteral("qm.prefs.general"));
}

void MenuCommands::runSetupAction() {
    windows.showOnboardingWizard();
}

void MenuCommands::sendFeedbackAction() {
    windows.sendFeedbackAction();
}

void MenuCommands::checkForUpdates() {
    if (!updater) updater = std::make_unique<Updater>(AppInfo::version());
    updater->checkForUpdates(reportUpdateCheck);
}

void MenuCommands::showAbout() {
    windows.showAbout();
}

void MenuCommands::toggleTimerInput() {
    timerInput.toggle();
}

void MenuCommands::clearCompletedTimers() {
    timers.clearCompleted();
}
