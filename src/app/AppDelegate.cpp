/*
 * Runs the launch as a fixed sequence and the quit as a short one. The configuration first gets
 * its model and hooks, then loads and applies the settings; analytics follow, and the steps that
 * can wait are put on single-shot timers. The permissions found at launch decide whether
 * resumeLaunch runs, which then picks between the setup wizard and the pointer items. Timers and
 * queued calls name the delegate as their context, so none of them runs after it is destroyed.
 */
#include "app/AppDelegate.h"

#include "app/DelegateDiagnostics.h"
#include "app/LaunchOptions.h"
#include "app/MenuCommands.h"
#include "app/NotificationWatch.h"
#include "app/PointerItems.h"
#include "app/StatusItem.h"
#include "app/StatusMenu.h"
#include "app/TimerWiring.h"
#include "app/WindowPresenter.h"
#include "overlay/ViewModel.h"
#include "platform/common/LoginItem.h"
#include "platform/x11/Permissions.h"
#include "services/AnalyticsEvents.h"
#include "services/FeatureFlags.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "shortcuts/ShortcutApplier.h"
#include "ui/Motion.h"
#include "ui/PermissionStatus.h"

#include <QTimer>

AppDelegate::AppDelegate(QStringList arguments, const Collaborators& collaborators, QObject* parent)
    : QObject(parent)
    , arguments(std::move(arguments))
    , parts(collaborators) {}

// A launch that ended early in preview mode installed no hooks, so there are none to take back.
AppDelegate::~AppDelegate() {
    // The shared configuration outlives the timer wiring and the shortcuts and must not call into them.
    if (!launched) return;
    parts.config.setShortcutApplier({});
    parts.config.setTimerHooks({});
}

void AppDelegate::applicationDidFinishLaunching() {
    if (qEnvironmentVariable("XCODE_RUNNING_FOR_PLAYGROUNDS") == QLatin1String("1")) {
        printLine(QStringLiteral("Running in SwiftUI Preview mode - skipping full initialization"));
        return;
    }
    launched = true;
    AppConfig& config = parts.config;
    // The model and both hooks go in before the settings are loaded and applied, so that applying
    // them can already reach the overlay, the shortcuts and the timers.
    config.setOverlayModel(&parts.model);
    config.setShortcutApplier(
        [&shortcuts = parts.shortcuts](const Settings& settings) { shortcuts.apply(settings); });
    config.setTimerHooks(
        {FeatureFlags::timerFeatureOn,
         [&wiring = parts.timerWiring](bool detection, bool sound) { wiring.wire(detection, sound); }});
    config.loadSettings();
    setUpStatusItem();
    config.applySettings();
    parts.items.registerObservers();
    QTimer::singleShot(LaunchDelay::notificationWatchMs, this, [this] {
        // Asked again when the timer fires rather than taken from the launch, so a permission
        // granted in between counts.
        if (Permissions::accessibilityTrusted() && Permissions::inputMonitoringGranted())
            parts.notifications.startWatchingNotificationCenter();
        else
            parts.windows.showPermissionsPopover();
    });

    // Analytics are set up before the launch event is tracked below. All this runs before the
    // delayed step above, which needs the event loop.
    setUpAnalytics();
    const bool accessibility = Permissions::accessibilityTrusted();
    const bool inputMonitoring = Permissions::inputMonitoringGranted();
    const bool screenRecording = Permissions::screenCaptureAllowed();
    if (inputMonitoring && Permissions::inputMonitoringLimited())
        delegateDiagnostics().warning(PermissionStatus::limitedInput);
    parts.analytics.trackAppLaunch(LoginItem::isEnabled(), accessibility, inputMonitoring, screenRecording);
    delegateDiagnostics().print(
        QStringLiteral("DEBUG: appSetupComplete = %1, accessibility = %2, inputMonitoring = %3, "
                       "screenRecording = %4")
            .arg(boolText(accessibility && inputMonitoring), boolText(accessibility),
                 boolText(inputMonitoring), boolText(screenRecording)));
    // Screen recording is reported but not required. Without the other two permissions
    // resumeLaunch is not scheduled, and the delayed step above opens the permissions popover if
    // they are still missing.
    if (accessibility && inputMonitoring)
        QTimer::singleShot(LaunchDelay::resumeMs, this, &AppDelegate::resumeLaunch);
}

void AppDelegate::setUpStatusItem() {
    parts.statusItem.setUp(parts.statusMenu.mainMenu.get());
    // The timer item is hidden only while its feature is off; the spotlight item is hidden in
    // every case.
    if (!FeatureFlags::timerFeatureOn()) parts.statusMenu.timerMenuItem->setVisible(false);
    parts.statusMenu.spotlightMenuItem->setVisible(false);
}

void AppDelegate::setUpAnalytics() {
    QMAnalytics& analytics = parts.analytics;
    analytics.setUp();
    consentObserver = parts.center.observe(NotificationNames::analyticsConsentDidChange,
                                           [&analytics] { analytics.applyConsent(); });
    analytics.identifyAnonymousUser();
    // The completion may come from any thread; the settings are touched on the main thread only.
    analytics.backend().reloadFlags([this] {
        QMetaObject::invokeMethod(
            this,
            [&config = parts.config] {
                // The reloaded flags may have just switched the timer feature on, so the settings
                // are read and the timer part applied again; with the feature off nothing changes.
                if (!FeatureFlags::timerFeatureOn()) return;
                config.loadSettings();
                config.applyTimerSettings();
            },
            Qt::QueuedConnection);
    });
}

void AppDelegate::resumeLaunch() {
    // A copy taken before the load below: shouldReopenOnboarding and cursorAppListActive are
    // judged by the values held until now, and only hasCompletedOnboarding by the fresh read.
    const Settings inMemory = parts.config.settings;
    const bool forced = LaunchOptions::parse(arguments).forceOnboarding;
    const bool completed = parts.config.loadSettings().hasCompletedOnboarding.value_or(false);
    delegateDiagnostics().print(
        QStringLiteral("DEBUG: Checking onboarding status - completed: %1, forceOnboarding: %2")
            .arg(boolText(completed), boolText(forced)));
    // With nothing stored, completed is false and reopening defaults to true, so the wizard opens.
    // A stored false for reopening keeps it closed unless it is forced, and forcing opens it even
    // after setup was completed.
    if (forced || (!completed && inMemory.shouldReopenOnboarding.value_or(true))) {
        delegateDiagnostics().print(QStringLiteral("DEBUG: Will show onboarding wizard in 1.5 seconds"));
        QTimer::singleShot(LaunchDelay::setupMs, this, [this] {
            delegateDiagnostics().print(QStringLiteral("DEBUG: Showing onboarding wizard now"));
            parts.windows.showOnboardingWizard();
        });
        return;
    }
    // Reached only when no wizard is coming, so the items do not appear along with it.
    if (inMemory.cursorAppListActive.value_or(false)) parts.items.showItemsIfHidden();
}

// The settings are written before any analytics work, and the quit event is captured before the
// flush so that the flush can include it.
void AppDelegate::applicationWillTerminate() {
    parts.config.writeBeforeQuit();
    parts.analytics.capture(AnalyticsEvent::appQuit);
    parts.analytics.backend().flushBeforeQuit();
}
