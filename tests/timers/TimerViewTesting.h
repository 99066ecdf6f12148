#pragma once

#include "timers/TimerEntry.h"

#include <QColor>
#include <cstdlib>
#include <optional>

// The colours the timer view tests draw with, one per state and the glow, each easy to tell apart.
inline const QColor running(0, 200, 0), warning(230, 200, 0), critical(220, 0, 0), complete(0, 0, 230);
inline const QColor glow(255, 0, 255);

inline TimerEntry timer(double total, double remaining, TimerState state = TimerState::running) {
    return {"t", 0, std::nullopt, total, remaining, state, true};
}

// Equal colours after painting, which may round each channel a little.
inline bool sameRgb(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}
