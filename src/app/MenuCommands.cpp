#include "app/MenuCommands.h"

#include "app/AppInfo.h"
#include "app/PointerItems.h"
#include "app/WindowPresenter.h"
#include "platform/common/Screens.h"
#include "platform/common/Updater.h"
#include "platform/x11/Pointer.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "timers/FloatingTimerInputController.h"
#include "timers/TimerCreator.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <utility>

namespace {
void offerRelease(const Updater::Result& result) {
    const QString title = QStringLiteral("Quillmere");
    if (result.link.isEmpty()) {
        QMessageBox::information(nullptr, title,
                                 QStringLiteral("Quillmere %1 is available.").arg(result.version));
        return;
    }
    if (QMessageBox::question(
            nullptr, title,
            QStringLiteral("Quillmere %1 is available. Open its download page?").arg(result.version)) ==
        QMessageBox::Yes)
        QDesktopServices::openUrl(result.link);
}

void reportUpdateCheck(const Updater::Result& result) {
    using Kind = Updater::Result::Kind;
    switch (result.kind) {
    case Kind::notConfigured:
        QMessageBox::information(nullptr, QStringLiteral("Quillmere"),
                                 QStringLiteral("Updates to Quillmere come with the installed package: "
                                                "update it with your system's package manager."));
        break;
    case Kind::upToDate:
        QMessageBox::information(
            nullptr, QStringLiteral("Quillmere"),
            QStringLiteral("Quillmere %1 is the newest version.").arg(AppInfo::version()));
        break;
    case Kind::available:
        offerRelease(result);
        break;
    case Kind::failed:
        QMessageBox::warning(nullptr, QStringLiteral("Quillmere"),
                             QStringLiteral("Could not check for updates: ") + result.message);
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
