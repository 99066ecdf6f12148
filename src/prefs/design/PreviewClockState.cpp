/*
 * Keeps the preview clock's values in the owning pane's store, so that a load's changes reach the
 * pane like changes of its own.
 */
#include "prefs/design/PreviewClockState.h"

#include "prefs/design/DesignValues.h"
#include "settings/ClockFormatting.h"
#include "settings/Settings.h"

PreviewClockState::PreviewClockState(StateStore& store)
    : clockFormat(store.value(ClockFormat::off))
    , showClock(store.value(false))
    , clockColor(store.value(std::optional<QColor>()))
    , clockGlowColor(store.value(QColor(Qt::white)))
    , clockFontOption(store.value(ClockFontOption())) {}

void PreviewClockState::load(const Settings& settings, const DesignValues& values) {
    if (values.clockFormat) clockFormat.set(*values.clockFormat);
    showClock.set(values.clockShown);
    if (values.clockColor) clockColor.set(values.clockColor);
    // The glow colour in values is not optional and cannot tell whether one was stored, so the
    // settings themselves are asked.
    if (settings.clockGlowColor) clockGlowColor.set(values.clockGlowColor);
    clockFontOption.set(values.clockFontOption);
}

QString PreviewClockState::clockText() const {
    return showClock.get() ? formattedNow(clockFormat.get()) : QString();
}
