#include "app/AppDelegate.h"

#include "app/AXManager.h"
#include "app/AboutView.h"
#include "app/AppInfo.h"
#include "app/LaunchOptions.h"
#include "app/NotificationMatcher.h"
#include "app/Popover.h"
#include "app/StatusItem.h"
#include "app/StatusMenu.h"
#include "app/TimerCommands.h"
#include "app/TimerWiring.h"
#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindowController.h"
#include "overlay/ViewModel.h"
#include "platform/common/LoginItem.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/NotificationPrivacy.h"
#include "platform/common/PrintableText.h"
#include "platform/common/RunOnMain.h"
#include "platform/common/Screens.h"
#include "platform/common/Sound.h"
#include "platform/common/Updater.h"
#include "platform/dbus/NotificationCentreObserver.h"
#include "platform/x11/Permissions.h"
#include "platform/x11/Pointer.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "shortcuts/ShortcutApplier.h"
#include "shortcuts/ShortcutManager.h"
#include "timers/FloatingTimerInputController.h"
#include "timers/TimerCreator.h"
#include "timers/TimerPoller.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>

namespace {
// The delegate's diagnostic prints.
const Log& diagnostics() {
    static const Log log(Log::appSubsystem(), QStringLiteral("AppDelegate"));
    return log;
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Brings a window of ours to the front with the keyboard focus. Only minimising is undone: showNormal()
// would also undo the user's maximising.
void bringToFront(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void centerOnScreen(QWidget* window) {
    const auto screen = Screens::screenUnderPointer();
    if (!screen) return;
    // A size the window's own code chose is kept; only an unsized window takes its contents' size.
    if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
    window->move(screen->visibleFrame.center() - QPoint(window->width() / 2, window->height() / 2));
}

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

AppDelegate::AppDelegate(QStringList arguments, QObject* parent)
    : QObject(parent)
    , arguments(std::move(arguments))
    , appActivityLogger(Log::appSubsystem(), QStringLiteral("AppActivityToggle")) {}

AppDelegate::~AppDelegate() {
    if (ShortcutActions::installed() == this) ShortcutActions::install(nullptr);
    // The shared configuration and notification watch outlive this delegate and must not call into it.
    if (timerWiring) {
        AppConfig::shared().setTimerHooks({});
        AXManager::shared().appNotificationObserved = nullptr;
    }
    if (popover) delete popover;
    if (aboutWindow) delete aboutWindow;
}

void AppDelegate::applicationDidFinishLaunching() {
    if (qEnvironmentVariable("XCODE_RUNNING_FOR_PLAYGROUNDS") == QLatin1String("1")) {
        printLine(QStringLiteral("Running in SwiftUI Preview mode - skipping full initialization"));
        return;
    }
    AppConfig& config = AppConfig::shared();
    config.setOverlayModel(&ViewModel::shared());
    config.setShortcutApplier([](const Settings& settings) { ShortcutApplier::shared().apply(settings); });
    ShortcutActions::install(this);
    // The desktop's "complete" sound stands in for the chime of a finished timer.
    timerWiring =
        std::make_unique<TimerWiring>(TimerCreator::shared(), TimerPoller::shared(), ViewModel::shared(),
                                      [] { Sound::play(QStringLiteral("complete")); });
    config.setTimerHooks({TimerCommands::timerFeatureOn,
                          [this](bool detection, bool sound) { timerWiring->wire(detection, sound); }});
    config.loadSettings();
    setUpStatusItem();
    config.applySettings();
    inputMonitor = GlobalInputMonitor::create();
    registerObservers();
    AXManager::shared().appNotificationObserved = [this](const QString& text,
                                                         const NotificationSender& sender) {
        appNotificationObserved(text, sender);
    };
    QTimer::singleShot(2000, this, [this] {
        if (Permissions::accessibilityTrusted() && Permissions::inputMonitoringGranted())
            startWatchingNotificationCenter();
        else
            showPermissionsPopover();
    });

    setUpAnalytics();
    const bool accessibility = Permissions::accessibilityTrusted();
    const bool inputMonitoring = Permissions::inputMonitoringGranted();
    const bool screenRecording = Permissions::screenCaptureAllowed();
    QMAnalytics::shared().trackAppLaunch(LoginItem::isEnabled(), accessibility, inputMonitoring,
                                         screenRecording);
    diagnostics().print(
        QStringLiteral("DEBUG: appSetupComplete = %1, accessibility = %2, inputMonitoring = %3, "
                       "screenRecording = %4")
            .arg(boolText(accessibility && inputMonitoring), boolText(accessibility),
                 boolText(inputMonitoring), boolText(screenRecording)));
    if (accessibility && inputMonitoring) QTimer::singleShot(1000, this, &AppDelegate::resumeLaunch);
}

void AppDelegate::setUpAnalytics() {
    QMAnalytics& analytics = QMAnalytics::shared();
    analytics.setUp();
    consentObserver = NotificationCenter::defaultCenter().observe(
        NotificationNames::analyticsConsentDidChange, [] { QMAnalytics::shared().applyConsent(); });
    analytics.identifyAnonymousUser();
    // The completion may come from any thread; the settings are touched on the main thread only.
    analytics.backend().reloadFlags([this] {
        QMetaObject::invokeMethod(
            this,
            [] {
                if (!TimerCommands::timerFeatureOn()) return;
                AppConfig::shared().loadSettings();
                AppConfig::shared().applyTimerSettings();
            },
            Qt::QueuedConnection);
    });
}

void AppDelegate::resumeLaunch() {
    const Settings inMemory = AppConfig::shared().settings;
    const bool forced = LaunchOptions::parse(arguments).forceOnboarding;
    const bool completed = AppConfig::shared().loadSettings().hasCompletedOnboarding.value_or(false);
    diagnostics().print(
        QStringLiteral("DEBUG: Checking onboarding status - completed: %1, forceOnboarding: %2")
            .arg(boolText(completed), boolText(forced)));
    if (forced || (!completed && inMemory.shouldReopenOnboarding.value_or(true))) {
        diagnostics().print(QStringLiteral("DEBUG: Will show onboarding wizard in 1.5 seconds"));
        QTimer::singleShot(1500, this, [this] {
            diagnostics().print(QStringLiteral("DEBUG: Showing onboarding wizard now"));
            showOnboardingWizard();
        });
        return;
    }
    if (inMemory.cursorAppListActive.value_or(false)) showItemsIfHidden();
}

void AppDelegate::showItemsIfHidden() {
    // A timer or a notification may have brought the items up already; toggling would hide them.
    if (!cursorAppsWindowController) toggleAppActivityIconsAction(QStringLiteral("AppDelegate"));
}

void AppDelegate::setUpStatusItem() {
    statusMenu = std::make_unique<StatusMenu>(*this);
    statusBarItem = std::make_unique<StatusItem>(statusMenu->mainMenu.get());
    if (!TimerCommands::timerFeatureOn()) statusMenu->timerMenuItem->setVisible(false);
    statusMenu->spotlightMenuItem->setVisible(false);
}

void AppDelegate::updateStatusIcon(bool active) {
    if (statusBarItem) statusBarItem->updateStatusIcon(active);
}

void AppDelegate::updateStatusIconAsync(bool active) {
    if (statusBarItem) statusBarItem->updateStatusIconAsync(active);
}

void AppDelegate::showOnboardingWizard() {
    diagnostics().print(QStringLiteral("DEBUG: showOnboardingWizard() called"));
    isOnboardingActive = true;
    ShortcutManager::shared().pauseAll();
    const auto& factory = WindowFactories::installed().onboarding;
    std::unique_ptr<OnboardingWindowController> controller = factory ? factory() : nullptr;
    if (!controller) {
        printLine(QStringLiteral("ERROR: Failed to load onboarding window controller from storyboard"));
        isOnboardingActive = false;
        ShortcutManager::shared().resumeAll();
        return;
    }
    diagnostics().print(QStringLiteral("DEBUG: Onboarding window controller loaded successfully"));
    onboardingWindowController = std::move(controller);
    if (QWidget* window = onboardingWindowController->window()) {
        centerOnScreen(window);
        bringToFront(window);
    }
    diagnostics().print(QStringLiteral("DEBUG: Onboarding window showAsModal() called"));
    QMAnalytics::shared().capture(AnalyticsEvent::onboardingWizardOpened);
}

void AppDelegate::onboardingDidComplete() {
    const bool completed = AppConfig::shared().loadSettings().hasCompletedOnboarding.value_or(false);
    diagnostics().print(QStringLiteral("DEBUG: onboardingDidComplete() called, hasCompletedOnboarding: ") +
                        boolText(completed));
    isOnboardingActive = false;
    ShortcutManager::shared().resumeAll();
    const Settings settings = AppConfig::shared().loadSettings();
    if (!settings.hasCompletedOnboarding.value_or(false)) {
        diagnostics().print(QStringLiteral("DEBUG: Onboarding not completed - features remain suppressed"));
        return;
    }
    if (settings.cursorAppListActive.value_or(false)) showItemsIfHidden();
}

void AppDelegate::showPermissionsPopover() {
    QTimer::singleShot(500, this, &AppDelegate::presentPermissionsPanel);
}

void AppDelegate::presentPermissionsPanel() {
    const auto& factory = WindowFactories::installed().permissions;
    std::unique_ptr<PermissionsPanel> panel = factory ? factory() : nullptr;
    if (!panel) return;
    panel->setExclusive(true);
    QWidget* view = panel->view();
    if (popover) popover->deleteLater();
    popover = new Popover(view);
    // The panel lives as long as the popover that shows it.
    PermissionsPanel* owned = panel.release();
    connect(popover, &QObject::destroyed, view, [owned] { delete owned; });
    owned->closePopover = [shown = popover] {
        if (shown) shown->performClose();
    };
    popover->showRelativeTo(statusBarItem ? statusBarItem->buttonGeometry() : std::nullopt);
}

void AppDelegate::openSettingsWindow(const QString& panelID) {
    QMAnalytics::shared().capture(AnalyticsEvent::prefsOpened);
    if (prefsWindowController && prefsWindowController->window()) {
        bringToFront(prefsWindowController->window());
        prefsWindowController->selectPanel(panelID);
        return;
    }
    const auto& factory = WindowFactories::installed().prefs;
    std::unique_ptr<PrefsWindowController> controller = factory ? factory() : nullptr;
    if (!controller) return;
    controller->setStartupPanelID(panelID);
    prefsWindowController = std::move(controller);
    prefsWindowController->onWindowClose = [self = QPointer<AppDelegate>(this)] {
        if (!self) return;
        // The controller is running this; it goes once the close has finished.
        runOnMain(
            [closing = std::shared_ptr<PrefsWindowController>(std::move(self->prefsWindowController))] {});
    };
    if (QWidget* window = prefsWindowController->window()) {
        centerOnScreen(window);
        bringToFront(window);
    }
}

void AppDelegate::sendFeedbackAction() {
    const auto& factory = WindowFactories::installed().feedback;
    QWidget* window = factory ? factory() : nullptr;
    if (!window) {
        printLine(QStringLiteral("ERROR: Failed to load feedback window controller"));
        return;
    }
    bringToFront(window);
    QMAnalytics::shared().capture(AnalyticsEvent::feedbackWindowOpened);
}

void AppDelegate::centerCursorAction() {
    const auto screen = Screens::screenUnderPointer();
    Pointer::warp(screen ? Screens::screenCenterInGlobalCoordinates(*screen) : QPoint(0, 0));
    QMAnalytics::shared().trackAction(AnalyticsEvent::actionCenterCursor, analyticsActionIsShortcut, false,
                                      false, false);
    analyticsActionIsShortcut = false;
}

void AppDelegate::checkForUpdates() {
    if (!updater) updater = std::make_unique<Updater>(AppInfo::version());
    updater->checkForUpdates(reportUpdateCheck);
}

void AppDelegate::showAbout() {
    if (!aboutWindow) {
        aboutWindow = AboutView::create();
        aboutWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringToFront(aboutWindow);
}

std::unique_ptr<CursorAppsWindowController> AppDelegate::createCursorAppsWindowController() {
    diagnostics().print(
        QStringLiteral("DEBUG: Attempting to create CursorAppsWindowController from storyboard"));
    auto controller = CursorAppsWindowController::instantiateFromStoryboard(inputMonitor.get());
    if (controller) {
        diagnostics().print(QStringLiteral("DEBUG: Showing CursorAppsWindow"));
        controller->showWindow();
    } else {
        diagnostics().print(
            QStringLiteral("DEBUG: ERROR - Failed to load CursorAppsWindowController from storyboard"));
    }
    return controller;
}

void AppDelegate::toggleAppActivityIconsAction(const QString& sender) {
    appActivityLogger.info(QStringLiteral("toggleAppActivityIconsAction invoked (sender: %1)")
                               .arg(sender.isEmpty() ? QStringLiteral("nil") : sender));
    AppConfig& config = AppConfig::shared();
    appActivityLogger.debug(
        QStringLiteral("Pre-toggle state — windowControllerExists: %1, settings.cursorAppListActive: %2")
            .arg(boolText(bool(cursorAppsWindowController)),
                 boolText(config.settings.cursorAppListActive.value_or(false))));
    const bool show = !cursorAppsWindowController;
    if (show) {
        showItems();
        updateStatusIconAsync(true);
    } else {
        hideItems();
    }
    QMAnalytics::shared().trackAction(AnalyticsEvent::actionShowOrHideAdditions, analyticsActionIsShortcut,
                                      !show, false, false);
    analyticsActionIsShortcut = false;
    appActivityLogger.info(show ? QStringLiteral("Cursor apps toggled ON")
                                : QStringLiteral("Cursor apps toggled OFF"));

    // Hand edits made since the last read are taken over, not written back over.
    config.reloadFromFile();
    config.settings.cursorAppListActive = show;
    appActivityLogger.debug(
        QStringLiteral("Post-toggle state — windowControllerExists: %1, settings.cursorAppListActive: %2")
            .arg(boolText(bool(cursorAppsWindowController)), boolText(show)));
    config.writeSettings();
    appActivityLogger.info(QStringLiteral("Persisted cursorAppListActive = %1")
                               .arg(boolText(config.settings.cursorAppListActive.value_or(false))));
}

void AppDelegate::hideItems() {
    cursorAppsWindowController->close();
    cursorAppsWindowController.reset();
    updateStatusIcon(false);
}

void AppDelegate::showItems() {
    AppConfig::shared().loadSettings();
    cursorAppsWindowController = createCursorAppsWindowController();
    if (!cursorAppsWindowController) return;
    CursorAppsVC* content = cursorAppsWindowController->contentViewController();
    if (!activeCursorApps.isEmpty()) {
        // All icons in one change, drawn once.
        ViewModel::shared().addApps(activeCursorApps);
        content->addApps(activeCursorApps);
        content->place(Pointer::location());
        content->pointerDidMove();
    }
    appActivityLogger.debug(
        QStringLiteral("Added %1 watched apps to cursorAppsWindowController after showing")
            .arg(activeCursorApps.size()));
}

void AppDelegate::applicationWillTerminate() {
    // Every change was written when it was made, so a file that reads cleanly is left as the user may
    // have edited it; only a missing or unreadable one is written from memory.
    if (!AppConfig::shared().reloadFromFile()) AppConfig::shared().writeSettings();
    QMAnalytics::shared().capture(AnalyticsEvent::appQuit);
    QMAnalytics::shared().backend().flushBeforeQuit();
}

void AppDelegate::startWatchingNotificationCenter() {
    if (Permissions::accessibilityTrusted()) {
        diagnostics().print(QStringLiteral("Process Trusted"));
        accessibilityPrefsTimer.reset();
    } else {
        diagnostics().print(QStringLiteral("Process NOT Trusted"));
        startAccessibilityPrefsTimer();
    }
    // Notifications travel on the session bus whether or not a notification daemon is running yet
    // (the first notification may start one), so the watch does not wait for it, and only a watch that
    // could not be set up is a failure.
    const auto pid = NotificationCentreObserver::notificationCentreProcessID();
    if (pid) diagnostics().print(QStringLiteral("Attempt start watching NC with PID = %1").arg(*pid));
    if (!AXManager::shared().watchProcessWithID(pid.value_or(0)))
        printLine(QStringLiteral("FAILED to start watching NC"));
}

void AppDelegate::startAccessibilityPrefsTimer() {
    if (accessibilityPrefsTimer) {
        diagnostics().print(QStringLiteral("Accessibility Prefs Timer already active"));
        return;
    }
    accessibilityPrefsTimer = std::make_unique<QTimer>();
    connect(accessibilityPrefsTimer.get(), &QTimer::timeout, this, [this] {
        diagnostics().print(QStringLiteral("Checking Accessibility Prefs..."));
        startWatchingNotificationCenter();
    });
    accessibilityPrefsTimer->start(5000);
}

void AppDelegate::appNotificationObserved(const QString& text, const NotificationSender& sender) {
    const QString shown = shownNotificationText(text, sender);
    diagnostics().print(QStringLiteral("DEBUG: Notification observed for app: '%1'").arg(shown), false);
    diagnostics().info(QStringLiteral("NOTIFICATION RECEIVED: %1").arg(shown));
    const auto apps = AppConfig::shared().settings.cursorAppList;
    if (!apps) {
        diagnostics().print(QStringLiteral("DEBUG: No apps in watch list"));
        return;
    }
    const auto& candidates = NotificationMatcher::prepare(*apps);
    // Hundreds of names are joined only for a log that shows them.
    if (diagnostics().printsShown()) {
        QByteArray names;
        for (const auto& candidate : candidates) {
            if (!names.isEmpty()) names += ", ";
            names += '"';
            names += candidate.shownBareUtf8;
            names += '"';
        }
        diagnostics().print(QStringLiteral("DEBUG: Number of watched apps: %1").arg(apps->size()), false);
        diagnostics().printUtf8("DEBUG: All watched apps: [" + names + ']');
    }
    if (const auto app = matchingApp(text, sender, shown, candidates))
        activateWatchedApp(*app);
    else
        diagnostics().print(QStringLiteral("DEBUG: No match found for %1 in watched apps list").arg(shown),
                            false);
    flushOutput();
}

std::optional<WatchedApp> AppDelegate::matchingApp(const QString& text, const NotificationSender& sender,
                                                   const QString& shown,
                                                   const QList<NotificationMatcher::Candidate>& candidates) {
    if (const auto app = desktopIDMatchingApp(sender, candidates)) return app;
    if (text.toLower().contains(QLatin1String("whatsapp"))) {
        diagnostics().print(QStringLiteral("DEBUG: WhatsApp notification detected directly"), false);
        for (const auto& candidate : candidates) {
            if (!candidate.loweredBare.contains(QLatin1String("whatsapp"))) continue;
            diagnostics().print(QStringLiteral("DEBUG: Found WhatsApp in watched apps, activating it"),
                                false);
            return candidate.app;
        }
    }
    const QString name = NotificationMatcher::normalizeNotificationAppName(text);
    diagnostics().print(
        QStringLiteral("DEBUG: Normalized notification app name: '%1'").arg(shownPrivateText(name)), false);
    if (const auto app = NotificationMatcher::exactMatchingWatchedApp(name, candidates)) {
        diagnostics().print(QStringLiteral("DEBUG: Exact match found for %1, activating watched app %2")
                                .arg(shown, printableText(NotificationMatcher::bareName(*app))),
                            false);
        return app;
    }
    if (const auto app = NotificationMatcher::keywordOrPartialMatchingWatchedApp(name, candidates)) {
        diagnostics().print(
            QStringLiteral("DEBUG: Partial match found between '%1' and '%2', activating watched app")
                .arg(shown, printableText(NotificationMatcher::bareName(*app))),
            false);
        return app;
    }
    return std::nullopt;
}

// The id a notification names is the desktop-file id that bundleID holds: equal ids need no name rule.
std::optional<WatchedApp>
AppDelegate::desktopIDMatchingApp(const NotificationSender& sender,
                                  const QList<NotificationMatcher::Candidate>& candidates) {
    if (!sender.desktopID) return std::nullopt;
    for (const auto& candidate : candidates) {
        if (candidate.app.bundleID != *sender.desktopID) continue;
        diagnostics().print(QStringLiteral("DEBUG: Desktop id match found for %1, activating watched app %2")
                                .arg(printableText(*sender.desktopID), printableText(candidate.bare)),
                            false);
        return candidate.app;
    }
    return std::nullopt;
}

void AppDelegate::activateWatchedApp(const WatchedApp& app) {
    diagnostics().print(
        QStringLiteral("DEBUG: Activating watched app: %1 with bundleID: %2")
            .arg(printableText(NotificationMatcher::bareName(app)), printableText(app.bundleID)));
    const bool automatic = AppConfig::shared().settings.cursorAppListIsAutomatic.value_or(true);
    diagnostics().print(QStringLiteral("DEBUG: Cursor apps automatic mode: %1").arg(boolText(automatic)));
    for (const WatchedApp& listed : activeCursorApps) {
        if (listed.bundleID != app.bundleID) continue;
        diagnostics().print(QStringLiteral("DEBUG: App already in active list, not adding again"));
        return;
    }
    diagnostics().print(QStringLiteral("DEBUG: App not already in active list, adding it"));
    activeCursorApps.append(app);
    if (automatic && !cursorAppsWindowController) {
        diagnostics().print(QStringLiteral("DEBUG: Creating cursor apps window controller"));
        AppConfig::shared().loadSettings();
        cursorAppsWindowController = createCursorAppsWindowController();
        diagnostics().print(QStringLiteral("DEBUG: Window controller created: %1")
                                .arg(boolText(bool(cursorAppsWindowController))));
    }
    if (!cursorAppsWindowController) {
        diagnostics().print(
            QStringLiteral("DEBUG: ERROR - cursorAppsWindowController is nil, cannot add app icon"));
        return;
    }
    diagnostics().print(QStringLiteral("DEBUG: Adding watched app to window controller"));
    CursorAppsVC* content = cursorAppsWindowController->contentViewController();
    ViewModel::shared().addApp(app);
    content->addApp(app);
    content->place(Pointer::location());
    content->pointerDidMove();
}

void AppDelegate::removeActiveApp(const QString& bundleID) {
    const bool automatic = AppConfig::shared().settings.cursorAppListIsAutomatic.value_or(true);
    const auto found = std::find_if(activeCursorApps.cbegin(), activeCursorApps.cend(),
                                    [&bundleID](const WatchedApp& app) { return app.bundleID == bundleID; });
    if (found == activeCursorApps.cend()) return;
    if (cursorAppsWindowController) cursorAppsWindowController->removeApp(*found);
    activeCursorApps.removeIf([&bundleID](const WatchedApp& app) { return app.bundleID == bundleID; });
    if (automatic && activeCursorApps.isEmpty() && cursorAppsWindowController) {
        cursorAppsWindowController->close();
        cursorAppsWindowController.reset();
    }
}

void AppDelegate::registerObservers() {
    timerContentObserver = NotificationCenter::defaultCenter().observe(
        NotificationNames::timerContentDidChange, [this] { timerContentDidChange(); });
    workspaceWatcher = WorkspaceWatcher::create();
    if (!workspaceWatcher) return;
    connect(workspaceWatcher.get(), &WorkspaceWatcher::applicationLaunched, this,
            &AppDelegate::removeActiveApp);
    connect(workspaceWatcher.get(), &WorkspaceWatcher::applicationActivated, this,
            &AppDelegate::removeActiveApp);
    connect(workspaceWatcher.get(), &WorkspaceWatcher::activeSpaceChanged, this,
            &AppDelegate::windowWentFullscreen);
}

void AppDelegate::windowWentFullscreen() {
    // Rebuilds the overlay on the new desktop, keeping the items in the state they were.
    toggleAppActivityIconsAction(QStringLiteral("AppDelegate"));
    toggleAppActivityIconsAction(QStringLiteral("AppDelegate"));
}

void AppDelegate::clearActiveAppIcons() {
    activeCursorApps.clear();
    ViewModel::shared().update([](OverlayState& state) { state.activeApps.clear(); });
    NotificationCenter::defaultCenter().post(QStringLiteral("didClearAppIcons"));
    QMAnalytics::shared().trackAction(AnalyticsEvent::actionClearAppIcons, analyticsActionIsShortcut, false,
                                      false, false);
    analyticsActionIsShortcut = false;
}

void AppDelegate::timerContentDidChange() {
    if (ViewModel::shared().activeTimers().isEmpty()) return;
    if (cursorAppsWindowController || AppConfig::shared().settings.cursorAppListActive == false) return;
    AppConfig::shared().loadSettings();
    cursorAppsWindowController = createCursorAppsWindowController();
}

void AppDelegate::toggleTimerInput() {
    FloatingTimerInputController::shared().toggle();
}

void AppDelegate::clearCompletedTimers() {
    TimerCreator::shared().clearCompleted();
}
