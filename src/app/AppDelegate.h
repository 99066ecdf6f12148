#pragma once

#include "platform/common/NotificationCenter.h"

#include <QObject>
#include <QStringList>

class AppConfig;
class MenuCommands;
class NotificationWatch;
class PointerItems;
class QMAnalytics;
class ShortcutApplier;
class StatusItem;
class StatusMenu;
class TimerWiring;
class ViewModel;
class WindowPresenter;

// Starts the application's work in its timed steps, decides whether first-time setup opens, and saves
// the settings on the way out. The work itself is done by the parts it is given. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What the launch sets up and hands work to; main() builds them, and they outlive the delegate.
    struct Collaborators {
        AppConfig& config;
        ViewModel& model;
        QMAnalytics& analytics;
        NotificationCenter& center;
        TimerWiring& timerWiring;
        StatusItem& statusItem;
        StatusMenu& statusMenu;
        PointerItems& items;
        WindowPresenter& windows;
        MenuCommands& commands;
        // The global shortcuts, whose presses run the menu commands.
        ShortcutApplier& shortcuts;
        NotificationWatch& notifications;
    };

    AppDelegate(QStringList arguments, const Collaborators& collaborators, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void resumeLaunch();

private:
    void setUpStatusItem();
    // Consent gate, consent observer, identify, flag reload: the analytics part of the launch.
    void setUpAnalytics();

    QStringList arguments;
    Collaborators parts;
    NotificationCenter::Token consentObserver;
    bool launched = false;
};
