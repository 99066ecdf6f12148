#pragma once

#include "platform/common/NotificationCenter.h"
#include "platform/common/WallClockAlarm.h"
#include "settings/Settings.h"
#include "ui/Motion.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QVariantAnimation>
#include <chrono>
#include <memory>
#include <optional>

class CursorAppsWindow;
class ViewModel;

// Moves the items next to the pointer, fades them between their still and moving opacity, hides
// them while the user types and keeps the clock text current.
class CursorAppsVC : public QObject {
    Q_OBJECT
public:
    // wallClock: the clock's time and tick; the system's when none is given.
    CursorAppsVC(ViewModel& model, CursorAppsWindow& window, std::unique_ptr<WallClockAlarm> wallClock = {});
    ~CursorAppsVC() override;

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    void addApp(const WatchedApp& app) { addApps({app}); }
    void addApps(const QList<WatchedApp>& apps);
    void removeApp(const WatchedApp& app);
    // p is the pointer location in global coordinates.
    void place(QPoint p);
    void pointerDidMove();
    void pointerDidStop();
    void hideForTyping();
    void unhideAfterTyping();
    void reloadClockSettings();
    void reloadTransparencySettings();
    void startClockTimer();
    void updateClockString(ClockFormat format);

    // The container's size, as the hosting controller measured the content.
    void setContainerSize(QSizeF size) { containerSize = size; }
    QSizeF containerSizeNow() const { return containerSize; }

    // Offset (dx, dy) of the container's left-bottom corner from the pointer, y growing upwards.
    static QPointF placementOffset(const Settings& settings, double w, double h, double s, QSizeF arrow);
    // The container's rectangle for the pointer at p; safe on any thread.
    static QRect containerRect(QPoint p, QPointF offset, QSizeF size);
    // Once a pointer event is handled: lets the following moves happen off the main thread while they
    // need nothing but the window moved.
    void followOffMain();
    static std::optional<int> clockTickInterval(ClockFormat format);

    double defaultOpacity = 1.0;
    bool useMovingOpacity = true;
    double movingOpacity = 0.2;
    bool hiddenForTyping = false;
    bool hideItemsDuringTyping = true;
    Settings settings;
    QList<WatchedApp> watchedApps;

    bool stillTimerActive() const { return still.isActive(); }
    bool fading() const { return fade.state() == QAbstractAnimation::Running; }
    bool clockTimerActive() const { return wallClock->armed(); }
    // The wall-clock moment of the next clock tick (milliseconds since the epoch).
    qint64 nextClockTick() const { return wallClock->armedFor(); }

private:
    bool headingFor(double target) const;
    void animateOpacity(double target, const Motion::Timing& timing);
    void armStillTimer();
    void stillTimerDue();
    void publishSizes(const Settings& from);
    QPointF offsetNow() const;
    void armClockTick();
    void clockTickDue();

    ViewModel& model;
    QPointer<CursorAppsWindow> window;
    QSizeF containerSize;
    QSizeF arrow;
    QTimer still;
    std::chrono::steady_clock::time_point lastMove;
    // Ticks at the start of each second, minute or hour that the clock's format shows.
    std::unique_ptr<WallClockAlarm> wallClock;
    std::optional<ClockFormat> tickingFormat;
    QVariantAnimation fade;
    NotificationCenter::Token layoutObserver;
    NotificationCenter::Token transparencyObserver;
    NotificationCenter::Token timerInputObserver;
};
