#pragma once

#include <QVariant>
#include <optional>

// What the timer submenu's items do. Each does nothing at all while the timer feature is off.
class TimerCommands {
public:
    // data: the preset's whole seconds.
    static void startPresetTimer(const QVariant& data);
    static void timerCustomAction();
    static void cancelAllTimers();
    static void clearCompleted();
    // data: a map with the timer's "id" (text) and its "duration" (seconds, floating point).
    static void restartTimer(const QVariant& data);
    // data: the timer's id.
    static void removeTimer(const QVariant& data);

    // Seconds as a whole number, toward zero; none when the value is not finite or does not fit.
    static std::optional<qint64> wholeSeconds(double seconds);
};
