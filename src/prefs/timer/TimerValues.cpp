/*
 * Builds the values the Timers pane shows. A reading starts from a complete set of defaults and
 * then replaces what the settings hold, so an absent field keeps its default. The colour and size
 * defaults come from the same TimerWriters tables that name the stored fields, so index i means
 * one slot in the table and in the values alike.
 */
#include "prefs/timer/TimerValues.h"

#include "settings/Settings.h"

#include <cmath>

TimerValues TimerValues::defaults() {
    TimerValues values;
    for (size_t i = 0; i < values.colors.size(); ++i)
        values.colors[i] = TimerWriters::colorFields()[i].fallback;
    for (size_t i = 0; i < values.sizes.size(); ++i)
        values.sizes[i] = TimerWriters::sizeFields()[i].fallback;
    return values;
}

TimerValues TimerValues::fromSettings(const Settings& settings) {
    TimerValues values = defaults();
    values.detectionEnabled = settings.timerDetectionEnabled.value_or(true);
    // An absent name and one that fromRawValue does not recognise both end as text.
    values.visualizationType =
        fromRawValue<TimerVisualizationType>(settings.timerVisualizationType.value_or(""))
            .value_or(TimerVisualizationType::text);
    values.countUp = settings.timerCountUp.value_or(false);
    for (size_t i = 0; i < values.sizes.size(); ++i) {
        const std::optional<double> stored = settings.*TimerWriters::sizeFields()[i].stored;
        if (stored && std::isfinite(*stored)) values.sizes[i] = *stored;
    }
    values.fontOption = ClockFontOption::fromRaw(settings.timerFontOptionRaw);
    for (size_t i = 0; i < values.colors.size(); ++i)
        if (const auto& stored = settings.*TimerWriters::colorFields()[i].stored)
            values.colors[i] = stored->color();
    return values;
}
