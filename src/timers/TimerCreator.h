#pragma once

#include "timers/NativeTimer.h"
#include "timers/TimerEntry.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

// Keeps the countdown timers started inside the program, advances them once a second on the main thread
// and hands every new list to onUpdate through the event loop. Deadlines are judged on the wall clock at
// each look, so a suspended machine fires its overdue timers at the first tick after waking.
class TimerCreator : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit TimerCreator(Clock clock = &QDateTime::currentDateTimeUtc,
                          std::chrono::milliseconds tickInterval = std::chrono::seconds(1));

    static TimerCreator& shared();

    // Returns the new timer's id, "quillmere-timer-" and an upper-case UUID.
    QString createTimer(std::optional<QString> title, double duration);
    void removeTimer(const QString& id);
    void cancelAllTimers();
    // Replaces the timer with a fresh untitled one of the given duration, at the end of the list.
    void restartTimer(std::optional<QString> id, double duration);
    void clearCompleted();

    TimerEntries entries() const;
    bool hasActiveTimers() const;
    bool hasCompletedTimers() const;
    bool isTicking() const { return tickTimer.isActive(); }

    void tick();
    void publishUpdate();

    std::function<void(const TimerEntries&)> onUpdate;
    // Called at the moment a timer turns fired, before the list showing it fired is published.
    std::function<void(const TimerEntry&)> onTimerFired;

private:
    void fireIfDue(const QString& id);
    TimerEntry entry(const NativeTimer& timer) const;
    double elapsedSeconds(const NativeTimer& timer) const;
    bool anyTimerIn(TimerState state) const;
    void stopTickingWhenEmpty();

    Clock now;
    QList<NativeTimer> nativeTimers;
    QTimer tickTimer;
};
