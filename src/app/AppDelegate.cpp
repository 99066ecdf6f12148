#include "app/AppDelegate.h"

#include "overlay/CursorAppsVC.h"
#include "overlay/CursorAppsWindowController.h"
#include "overlay/ViewModel.h"
#include "platform/Permissions.h"
#include "platform/Pointer.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"

#include <QTimer>

namespace {
QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

AppDelegate::AppDelegate(QStringList arguments, QObject* parent)
    : QObject(parent)
    , arguments(std::move(arguments))
    , appActivityLogger(Log::appSubsystem(), QStringLiteral("AppActivityToggle")) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    if (qEnvironmentVariable("XCODE_RUNNING_FOR_PLAYGROUNDS") == QLatin1String("1")) {
        printLine(QStringLiteral("Running in SwiftUI Preview mode - skipping full initialization"));
        return;
    }
    AppConfig& config = AppConfig::shared();
    config.setOverlayModel(&ViewModel::shared());
    config.loadSettings();
    config.applySettings();
    inputMonitor = GlobalInputMonitor::create();

    const bool accessibility = Permissions::accessibilityTrusted();
    const bool inputMonitoring = Permissions::inputMonitoringGranted();
    const bool screenRecording = Permissions::screenCaptureAllowed();
    QMAnalytics::shared().trackAppLaunch(false, accessibility, inputMonitoring, screenRecording);
    printLine(QStringLiteral("DEBUG: appSetupComplete = %1, accessibility = %2, inputMonitoring = %3, "
                             "screenRecording = %4")
                  .arg(boolText(accessibility && inputMonitoring), boolText(accessibility),
                       boolText(inputMonitoring), boolText(screenRecording)));
    if (accessibility && inputMonitoring) QTimer::singleShot(1000, this, &AppDelegate::resumeLaunch);
}

void AppDelegate::resumeLaunch() {
    const Settings inMemory = AppConfig::shared().settings;
    const bool forced = arguments.contains(QStringLiteral("-ForceOnboarding")) ||
                        arguments.contains(QStringLiteral("--show-onboarding"));
    const bool completed = AppConfig::shared().loadSettings().hasCompletedOnboarding.value_or(false);
    printLine(QStringLiteral("DEBUG: Checking onboarding status - completed: %1, forceOnboarding: %2")
                  .arg(boolText(completed), boolText(forced)));
    if (forced || (!completed && inMemory.shouldReopenOnboarding.value_or(true))) {
        printLine(QStringLiteral("DEBUG: Will show onboarding wizard in 1.5 seconds"));
        QTimer::singleShot(1500, this, [this] {
            printLine(QStringLiteral("DEBUG: Showing onboarding wizard now"));
            showOnboardingWizard();
        });
        return;
    }
    if (inMemory.cursorAppListActive.value_or(false))
        toggleAppActivityIconsAction(QStringLiteral("AppDelegate"));
}

void AppDelegate::showOnboardingWizard() {
    printLine(QStringLiteral("DEBUG: showOnboardingWizard() called"));
    isOnboardingActive = true;
    // First-time setup is not part of this build yet, so its window cannot be loaded.
    printLine(QStringLiteral("ERROR: Failed to load onboarding window controller from storyboard"));
    isOnboardingActive = false;
}

std::unique_ptr<CursorAppsWindowController> AppDelegate::createCursorAppsWindowController() {
    printLine(QStringLiteral("DEBUG: Attempting to create CursorAppsWindowController from storyboard"));
    auto controller = CursorAppsWindowController::instantiateFromStoryboard(inputMonitor.get());
    if (controller) {
        printLine(QStringLiteral("DEBUG: Showing CursorAppsWindow"));
        controller->showWindow();
    } else {
        printLine(QStringLiteral("DEBUG: ERROR - Failed to load CursorAppsWindowController from storyboard"));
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
    if (show)
        showItems();
    else
        hideItems();
    QMAnalytics::shared().trackAction(QStringLiteral("action_show_or_hide_additions"),
                                      analyticsActionIsShortcut, !show, false, false);
    analyticsActionIsShortcut = false;
    appActivityLogger.info(show ? QStringLiteral("Cursor apps toggled ON")
                                : QStringLiteral("Cursor apps toggled OFF"));

    // Written on the record as it stands now, so that the show path's reload is not undone.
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
}

void AppDelegate::showItems() {
    AppConfig::shared().loadSettings();
    cursorAppsWindowController = createCursorAppsWindowController();
    if (!cursorAppsWindowController) return;
    CursorAppsVC* content = cursorAppsWindowController->contentViewController();
    for (const WatchedApp& app : activeCursorApps) {
        ViewModel::shared().addApp(app);
        content->addApp(app);
        content->place(Pointer::location());
        content->pointerDidMove();
    }
    appActivityLogger.debug(
        QStringLiteral("Added %1 watched apps to cursorAppsWindowController after showing")
            .arg(activeCursorApps.size()));
}

void AppDelegate::applicationWillTerminate() {
    // The in-memory settings are written as they stand, without reloading the file first.
    AppConfig::shared().writeSettings();
    QMAnalytics::shared().capture(QStringLiteral("app_quit"));
}
