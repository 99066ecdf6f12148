#pragma once

#include "settings/OutlineThickness.h"
#include "timers/TimerBorder.h"
#include "timers/TimerEntry.h"

#include <QColor>

// What the timer drawings take from the design settings: a colour for each urgency level and the
// outline or glow around what they draw.
struct TimerStyle {
    QColor colorRunning;
    QColor colorWarning;
    QColor colorCritical;
    QColor colorComplete;
    QColor glowColor;
    OutlineThickness outlineThickness = OutlineThickness::off;
    double outlineGlow = 0;
    bool useLegacyGlow = false;
    bool applyDropShadow = false;

    // The colour of the entry's urgency level.
    QColor levelColor(const TimerEntry& entry) const;
    // applyOutline: whether the pointer-style border outlines the drawing or only glows.
    TimerBorder border(bool applyOutline) const;

    bool operator==(const TimerStyle&) const = default;
};
