#include "app/MenuCommands.h"

#include "app/PointerItems.h"
#include "app/WindowPresenter.h"
#include "platform/common/OwnEnvironment.h"
#include "platform/common/Screens.h"
#include "platform/common/Updater.h"
#include "platform/x11/Pointer.h"
#include "services/AnalyticsEvents.h"
#include "services/AppInfo.h"
#include "services/QMAnalytics.h"
#include "timers/FloatingTimerInputController.h"
#include "timers/TimerCreator.h"
#include "ui/DialogPlacement.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <utility>

namespace {
const QString updateAnswerName = QStringLiteral("UpdateAnswer");

// The feed's version and a server's words are shown as they are, never read as markup.
// Shown over the window it was asked from (none when asked from the tray menu), else on the pointer's
// monitor.
QMessageBox::StandardButton askPlain(QWidget* from, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    // Deleted later, as a screen reader may still hold the key that answered it.
    auto* box = new QMessageBox(icon, QStringLiteral("Quillmere"), text, buttons);
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(updateAnswerName);
    DialogPlacement::place(box, from);
    const auto answer = QMessageBox::StandardButton(box->exec());
    box->deleteLater();
    return answer;
}

void offerRelease(QWidget* from, const Updater::Result& result) {
    if (result.link.isEmpty()) {
        askPlain(from, QMessageBox::Information,
                 QStringLiteral("Quillmere %1 is available.").arg(result.version));
        return;
    }
    if (askPlain(from, QMessageBox::Question,
                 QStringLiteral("Quillmere %1 is available. Open its download page?").arg(result.version),
                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        OwnEnvironment::openUrl(result.link);
}

void reportUpdateCheck(QWidget* from, const Updater::Result& result) {
    using Kind = Updater::Result::Kind;
    switch (result.kind) {
    case Kind::notConfigured:
        askPlain(from, QMessageBox::Information,
                 QStringLiteral("Updates to Quillmere come with the installed package: "
                                "update it with your system's package manager."));
        break;
    case Kind::upToDate:
        askPlain(from, QMessageBox::Information,
                 QStringLiteral("Quillmere %1 is the newest version.").arg(AppInfo::version()));
        break;
    case Kind::available:
        offerRelease(from, result);
        break;
    case Kind::failed:
        askPlain(from, QMessageBox::Warning,
                 QStringLiteral("Could not check for updates: ") + result.message);
        break;
    }
}

QWidget* shownUpdateAnswer() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == updateAnswerName && window->isVisible()) return window;
    return nullptr;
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

void MenuCommands::checkForUpdates(QWidget* askedFrom) {
    // Asked again while the answer shows, that answer comes to the front: another would only stack on it.
    // Asked while the check is under way, its answer is the one to come.
    if (QWidget* answer = shownUpdateAnswer()) {
        answer->raise();
        answer->activateWindow();
        return;
    }
    if (checkingForUpdates) return;
    checkingForUpdates = true;
    if (!updater) updater = std::make_unique<Updater>(AppInfo::version());
    // The answer may come later, when the window may have gone.
    updater->checkForUpdates([this, from = QPointer<QWidget>(askedFrom)](const Updater::Result& result) {
        checkingForUpdates = false;
        reportUpdateCheck(from, result);
    });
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
