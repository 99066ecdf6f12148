#pragma once

#include "prefs/timer/TimerWriters.h"
#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"

#include <QColor>
#include <array>

struct Settings;

// What the Timers pane shows for the stored settings: its loader's reading of them. A size that is not a
// finite number reads as its default; any other stored size is taken as it is, also beyond its slider.
struct TimerValues {
    bool detectionEnabled = true;
    TimerVisualizationType visualizationType = TimerVisualizationType::text;
    // In the order of TimerWriters::ColorSlot.
    std::array<QColor, 8> colors;
    bool countUp = false;
    ClockFontOption fontOption;
    // In the order of TimerWriters::SizeSlot.
    std::array<double, 4> sizes{};

    // The pane's first values, and what Reset Colors goes back to.
    static TimerValues defaults();
    static TimerValues fromSettings(const Settings& settings);
};
