#include "app/WindowPresenter.h"

#include "app/AboutView.h"
#include "app/DelegateDiagnostics.h"
#include "app/PointerItems.h"
#include "app/Popover.h"
#include "app/StatusItem.h"
#include "platform/common/Screens.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutManager.h"
#include "ui/Motion.h"
#include "ui/ReaderKeyHold.h"
#include "ui/ScreenKeeper.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {
// Brings a window of ours to the front with the keyboard focus, wholly on a screen that exists (a monitor
// may have gone since it was placed). Only minimising is undone: showNormal() would also undo the user's
// maximising.
void bringToFront(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    WindowPlacement::bringOnScreen(window);
    ScreenKeeper::watch(window)->fitBeforeShown();
    window->show();
    window->raise();
    window->activateWindow();
}

void centerOnScreen(QWidget* window) {
    const auto screen = WindowPlacement::screenAtPointer();
    if (!screen) return;
    // A size the window's own code chose is kept; only an unsized window takes its contents' size.
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    window->move(screen->visibleFrame.center() - QPoint(window->width() / 2, window->height() / 2));
}
} // namespace

WindowPresenter::WindowPresenter(PointerItems& items, StatusItem& statusItem, ShortcutManager& shortcuts,
                                 AppConfig& config, QMAnalytics& analytics, WindowFactories& factories,
                                 QObject* parent)
    : QObject(parent)
    , items(items)
    , statusItem(statusItem)
    , shortcuts(shortcuts)
    , config(config)
    , analytics(analytics)
    , factories(factories) {}

WindowPresenter::~WindowPresenter() {
    if (permissionsPopover) delete permissionsPopover;
    if (aboutWindow) delete aboutWindow;
}

Popover* WindowPresenter::popover() const {
    return permissionsPopover;
}

void WindowPresenter::showOnboardingWizard() {
    delegateDiagnostics().print(QStringLiteral("DEBUG: showOnboardingWizard() called"));
    // An open setup keeps its progress, and its controller may be running its close question.
    if (QWidget* open = onboarding ? onboarding->window() : nullptr; open && open->isVisible()) {
        bringToFront(open);
        if (QWidget* question = QApplication::activeModalWidget()) bringToFront(question);
        return;
    }
    onboardingActive = true;
    shortcuts.pauseAll();
    std::unique_ptr<OnboardingWindowController> controller =
        factories.onboarding ? factories.onboarding() : nullptr;
    if (!controller) {
        printLine(QStringLiteral("ERROR: Failed to create onboarding window controller"));
        onboardingActive = false;
        shortcuts.resumeAll();
        return;
    }
    delegateDiagnostics().print(QStringLiteral("DEBUG: Onboarding window controller loaded successfully"));
    onboarding = std::move(controller);
    if (QWidget* window = onboarding->window()) {
        centerOnScreen(window);
        bringToFront(window);
    }
    delegateDiagnostics().print(QStringLiteral("DEBUG: Onboarding window showAsModal() called"));
    analytics.capture(AnalyticsEvent::onboardingWizardOpened);
}

void WindowPresenter::onboardingDidComplete() {
    const bool completed = config.loadSettings().hasCompletedOnboarding.value_or(false);
    delegateDiagnostics().print(
        QStringLiteral("DEBUG: onboardingDidComplete() called, hasCompletedOnboarding: ") +
        boolText(completed));
    onboardingActive = false;
    shortcuts.resumeAll();
    const Settings settings = config.loadSettings();
    if (!settings.hasCompletedOnboarding.value_or(false)) {
        delegateDiagnostics().print(
            QStringLiteral("DEBUG: Onboarding not completed - features remain suppressed"));
        return;
    }
    if (settings.cursorAppListActive.value_or(false)) items.showItemsIfHidden();
}

void WindowPresenter::showPermissionsPopover() {
    QTimer::singleShot(LaunchDelay::permissionsPopoverMs, this, &WindowPresenter::presentPermissionsPanel);
}

void WindowPresenter::presentPermissionsPanel() {
    std::unique_ptr<PermissionsPanel> panel = factories.permissions ? factories.permissions() : nullptr;
    if (!panel) return;
    panel->setExclusive(true);
    QWidget* view = panel->view();
    if (permissionsPopover) permissionsPopover->deleteLater();
    permissionsPopover = new Popover(view);
    // The panel lives as long as the popover that shows it.
    PermissionsPanel* owned = panel.release();
    connect(permissionsPopover, &QObject::destroyed, view, [owned] { delete owned; });
    owned->closePopover = [shown = permissionsPopover] {
        if (shown) shown->performClose();
    };
    permissionsPopover->onCloseRequest = [owned] { owned->requestClose(); };
    permissionsPopover->showRelativeTo([presenter = QPointer<WindowPresenter>(this)] {
        return presenter ? presenter->statusItem.buttonGeometry() : std::nullopt;
    });
}

void WindowPresenter::openSettingsWindow(const QString& panelID) {
    analytics.capture(AnalyticsEvent::prefsOpened);
    if (prefs && prefs->window()) {
        bringToFront(prefs->window());
        prefs->selectPanel(panelID);
        return;
    }
    std::unique_ptr<PrefsWindowController> controller = factories.prefs ? factories.prefs() : nullptr;
    if (!controller) return;
    controller->setStartupPanelID(panelID);
    prefs = std::move(controller);
    prefs->onWindowClose = [self = QPointer<WindowPresenter>(this)] {
        if (!self) return;
        // The controller is running this; it goes once the close has finished and keys a screen reader
        // holds for its window are in, or with the presenter when the program quits first. A queued call
        // that owned it would destroy its widgets while Qt drops the queue at exit, which deadlocks.
        self->closingPrefs = std::move(self->prefs);
        ReaderKeyHold::afterHeldKeys(self->closingPrefs->window(), self, [self] {
            if (self) self->closingPrefs.reset();
        });
    };
    if (QWidget* window = prefs->window()) {
        centerOnScreen(window);
        bringToFront(window);
    }
}

void WindowPresenter::sendFeedbackAction() {
    QWidget* window = factories.feedback ? factories.feedback() : nullptr;
    if (!window) {
        printLine(QStringLiteral("ERROR: Failed to load feedback window controller"));
        return;
    }
    bringToFront(window);
    analytics.capture(AnalyticsEvent::feedbackWindowOpened);
}

void WindowPresenter::showWayIn() {
    if (config.loadSettings().hasCompletedOnboarding.value_or(false))
        openSettingsWindow(QStringLiteral("qm.prefs.general"));
    else
        showOnboardingWizard();
}

void WindowPresenter::showAbout() {
    // One closed a moment ago is only waiting to go.
    if (!aboutWindow || ReaderKeyHold::holding(aboutWindow)) {
        aboutWindow = AboutView::create();
        aboutWindow->setAttribute(Qt::WA_DeleteOnClose);
        centerOnScreen(aboutWindow);
    }
    bringToFront(aboutWindow);
}
