#pragma once

#include "platform/common/Log.h"
#include "platform/common/NotificationCenter.h"
#include "settings/WatchedApp.h"

#include <QList>
#include <QObject>
#include <memory>

class AppConfig;
class CursorAppsWindowController;
class GlobalInputMonitor;
class QMAnalytics;
class StatusItem;
class ViewModel;
class WorkspaceWatcher;

// The items beside the pointer: the overlay window while they are shown, and the monitored applications
// whose notification put an icon there, kept while the items are hidden. Main thread only.
class PointerItems : public QObject {
    Q_OBJECT
public:
    PointerItems(AppConfig& config, ViewModel& model, QMAnalytics& analytics, NotificationCenter& center,
                 StatusItem& statusItem, QObject* parent = nullptr);
    ~PointerItems() override;

    // Starts following the desktop: its input for the overlay, applications coming forward, the active
    // desktop, and the timers.
    void registerObservers();

    // Shows the items when they are hidden, hides them when shown, and stores the new state. isShortcut:
    // whether a global shortcut asked, as the analytics event reports it.
    void toggleAppActivityIconsAction(const QString& sender, bool isShortcut = false);
    // The launch and the end of first-time setup turn the items on; they never turn them off.
    void showItemsIfHidden();

    void activateWatchedApp(const WatchedApp& app);
    void removeActiveApp(const QString& bundleID);
    void clearActiveAppIcons(bool isShortcut = false);
    void windowWentFullscreen();
    // The pointer was moved by a warp, which makes no motion for the input monitor: the items follow it now.
    void followPointer();
    // Timers appearing bring up the items beside the pointer, unless the user turned them off.
    void timerContentDidChange();

    // The overlay while the items are shown; null while they are hidden.
    const CursorAppsWindowController* cursorAppsWindowController() const { return overlay.get(); }
    // The applications with an icon beside the pointer, oldest first.
    const QList<WatchedApp>& activeCursorApps() const { return listedApps; }

private:
    std::unique_ptr<CursorAppsWindowController> createCursorAppsWindowController();
    void createOverlay();
    void closeOverlay();
    void hideItems();
    void showItems();

    AppConfig& config;
    ViewModel& model;
    QMAnalytics& analytics;
    NotificationCenter& center;
    StatusItem& statusItem;
    std::unique_ptr<GlobalInputMonitor> inputMonitor;
    std::unique_ptr<WorkspaceWatcher> workspaceWatcher;
    NotificationCenter::Token timerContentObserver;
    std::unique_ptr<CursorAppsWindowController> overlay;
    QList<WatchedApp> listedApps;
    Log appActivityLogger;
};
