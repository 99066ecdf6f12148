#pragma once

#include "platform/GlobalInputMonitor.h"
#include "platform/Log.h"
#include "settings/WatchedApp.h"

#include <QObject>
#include <QStringList>
#include <memory>

class CursorAppsWindowController;

// Starts the application's work, shows and hides the items beside the pointer, and saves the
// settings on the way out. Everything here runs on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QStringList arguments, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void resumeLaunch();

    void showOnboardingWizard();
    void toggleAppActivityIconsAction(const QString& sender);
    std::unique_ptr<CursorAppsWindowController> createCursorAppsWindowController();

    std::unique_ptr<CursorAppsWindowController> cursorAppsWindowController;
    QList<WatchedApp> activeCursorApps;
    bool isOnboardingActive = false;
    bool analyticsActionIsShortcut = false;

private:
    void hideItems();
    void showItems();

    QStringList arguments;
    std::unique_ptr<GlobalInputMonitor> inputMonitor;
    Log appActivityLogger;
};
