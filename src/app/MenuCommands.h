#pragma once

#include "shortcuts/ShortcutActions.h"

#include <QObject>
#include <QString>
#include <memory>

class FloatingTimerInputController;
class PointerItems;
class QMAnalytics;
class TimerCreator;
class QWidget;
class Updater;
class WindowPresenter;

// What the tray menu's items and the global shortcuts run. A shortcut marks the command it runs next,
// whose analytics event then reports it as done by a shortcut. Main thread only.
class MenuCommands : public QObject, public ShortcutActions {
    Q_OBJECT
public:
    MenuCommands(PointerItems& items, WindowPresenter& windows, QMAnalytics& analytics, TimerCreator& timers,
                 FloatingTimerInputController& timerInput, QObject* parent = nullptr);
    ~MenuCommands() override;

    void toggleAppActivityIconsAction(const QString& sender);
    void clearActiveAppIcons() override;
    // Moves the pointer to the centre of the screen it is on and records it.
    void centerCursorAction() override;
    void prefsAction();
    void runSetupAction();
    void sendFeedbackAction();
    // The answer opens centred over the window the check was asked from, none from the tray menu (then on
    // the pointer's monitor). Asked again while it shows, it comes to the front instead.
    void checkForUpdates(QWidget* askedFrom = nullptr);
    void showAbout();

    void setAnalyticsActionIsShortcut(bool isShortcut) override { analyticsActionIsShortcut = isShortcut; }
    void toggleAppActivityIcons() override { toggleAppActivityIconsAction(QStringLiteral("AppDelegate")); }
    void toggleTimerInput() override;
    void clearCompletedTimers() override;

private:
    // The mark is reported once: the command that reads it clears it.
    bool takeActionIsShortcut();

    PointerItems& items;
    WindowPresenter& windows;
    QMAnalytics& analytics;
    TimerCreator& timers;
    FloatingTimerInputController& timerInput;
    std::unique_ptr<Updater> updater;
    // From the ask until its answer is shown.
    bool checkingForUpdates = false;
    bool analyticsActionIsShortcut = false;
};
