#pragma once

#include "timers/TimerState.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// One timer as the overlay and the tray menu show it: a snapshot that a source builds afresh for every
// update. Timers from the Clock store and timers started here both come as these.
struct TimerEntry {
    QString id;
    std::int64_t primaryKey = 0;
    std::optional<QString> title;
    double totalDuration = 0;
    double remainingSeconds = 0;
    TimerState state = TimerState::running;
    bool isNative = false;

    // 0 running, 1 warning, 2 critical, 3 complete: which colour pair the timer is drawn in.
    int urgencyLevel() const;

    // Doubles compare numerically, so an entry holding a NaN is not equal even to itself.
    bool operator==(const TimerEntry&) const = default;
};

using TimerEntries = QList<TimerEntry>;
