#pragma once

#include "app/NotificationMatcher.h"
#include "app/PresentedWindows.h"
#include "platform/common/Log.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/NotificationSender.h"
#include "platform/x11/GlobalInputMonitor.h"
#include "platform/x11/WorkspaceWatcher.h"
#include "settings/WatchedApp.h"
#include "shortcuts/ShortcutActions.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>

class AboutView;
class CursorAppsWindowController;
class Popover;
class StatusItem;
class StatusMenu;
class TimerWiring;
class Updater;

// Starts the application's work, shows and hides the items beside the pointer, and saves the
// settings on the way out. Everything here runs on the main thread.
class AppDelegate : public QObject, public ShortcutActions {
    Q_OBJECT
public:
    explicit AppDelegate(QStringList arguments, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void resumeLaunch();
    // Consent gate, consent observer, identify, flag reload: the analytics part of the launch.
    void setUpAnalytics();

    // The tray icon's image: active while the items beside the pointer are on.
    void updateStatusIcon(bool active);
    void updateStatusIconAsync(bool active);

    // The windows the tray opens.
    void showOnboardingWizard();
    void onboardingDidComplete();
    void showPermissionsPopover();
    void openSettingsWindow(const QString& panelID);
    void sendFeedbackAction();
    void checkForUpdates();
    void showAbout();
    void centerCursorAction() override;
    void toggleTimerInput() override;
    void clearCompletedTimers() override;

    // Watching the desktop's notifications, and retrying while the session bus refuses.
    void startWatchingNotificationCenter();
    void startAccessibilityPrefsTimer();

    // A notification's text: the monitored application it belongs to gets its icon beside the pointer.
    // A desktop-file id the notification names is matched exactly first, before any rule on names.
    void appNotificationObserved(const QString& text, const NotificationSender& sender);
    void activateWatchedApp(const WatchedApp& app);
    void removeActiveApp(const QString& bundleID);
    void registerObservers();
    void clearActiveAppIcons();
    void windowWentFullscreen();
    // Timers appearing bring up the items beside the pointer, unless the user turned them off.
    void timerContentDidChange();
    void toggleAppActivityIconsAction(const QString& sender);
    std::unique_ptr<CursorAppsWindowController> createCursorAppsWindowController();

    // What the global shortcuts run.
    void setAnalyticsActionIsShortcut(bool isShortcut) override { analyticsActionIsShortcut = isShortcut; }
    bool actionIsShortcut() const override { return analyticsActionIsShortcut; }
    void toggleAppActivityIcons() override { toggleAppActivityIconsAction(QStringLiteral("AppDelegate")); }

    std::unique_ptr<StatusMenu> statusMenu;
    std::unique_ptr<StatusItem> statusBarItem;
    std::unique_ptr<OnboardingWindowController> onboardingWindowController;
    std::unique_ptr<PrefsWindowController> prefsWindowController;
    QPointer<Popover> popover;
    std::unique_ptr<CursorAppsWindowController> cursorAppsWindowController;
    QList<WatchedApp> activeCursorApps;
    bool isOnboardingActive = false;
    bool analyticsActionIsShortcut = false;

private:
    static std::optional<WatchedApp>
    desktopIDMatchingApp(const NotificationSender& sender,
                         const QList<NotificationMatcher::Candidate>& candidates);
    std::optional<WatchedApp> matchingApp(const QString& text, const NotificationSender& sender,
                                          const QString& shown,
                                          const QList<NotificationMatcher::Candidate>& candidates);
    void hideItems();
    void showItems();
    // The launch and the end of first-time setup turn the items on; they never turn them off.
    void showItemsIfHidden();
    void setUpStatusItem();
    void presentPermissionsPanel();

    QStringList arguments;
    std::unique_ptr<GlobalInputMonitor> inputMonitor;
    std::unique_ptr<WorkspaceWatcher> workspaceWatcher;
    std::unique_ptr<QTimer> accessibilityPrefsTimer;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<TimerWiring> timerWiring;
    NotificationCenter::Token timerContentObserver;
    NotificationCenter::Token consentObserver;
    QPointer<AboutView> aboutWindow;
    Log appActivityLogger;
};
