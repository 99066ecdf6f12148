#pragma once

#include "timers/TimerState.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One timer started inside the program. It lives in memory only and is gone when the process ends.
struct NativeTimer {
    QString id;
    std::optional<QString> title;
    double totalDuration = 0;
    QDateTime startDate;
    TimerState state = TimerState::running;
};
