/*
 * Brings the numbers of a Settings value into usable form, in place. read() passes each group to
 * small helpers that reset an unusable optional, clamp a finite one to its Bounds, or give a plain
 * double its value from a fresh Settings. The opacity getters run the same clamp on a copy, so
 * they also work on settings that read() has not seen.
 */
#include "settings/StoredNumbers.h"

#include "settings/Settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Bounds = StoredNumbers::Bounds;

// Resets NaN and both infinities; a finite value is left as it is, whatever its size.
void readFinite(std::optional<double>& value) {
    if (value && !std::isfinite(*value)) value.reset();
}

// The finite test has to come first: std::clamp hands NaN back unchanged, and an infinity would
// turn into a bound instead of counting as absent.
void readBounded(std::optional<double>& value, Bounds bounds) {
    readFinite(value);
    if (value) value = std::clamp(*value, bounds.lower, bounds.upper);
}

// A negative size means nothing, so it is absent like one that is not a number.
void readSize(std::optional<double>& value, Bounds bounds) {
    // Tested before the clamp, which would hide the sign: a timerTextSize of -5 would become 1
    // instead of absent. Zero is not negative, so it does become 1.
    if (value && *value < 0) value.reset();
    readBounded(value, bounds);
}

// A plain double cannot be absent, so the caller supplies the replacement. Finite values are not
// clamped here.
void readRequired(double& value, double absent) {
    if (!std::isfinite(value)) value = absent;
}

void readColor(std::optional<CodableColor>& color) {
    if (color && !color->isFinite()) color.reset();
}

void readSpotlight(Settings& s) {
    const Settings fresh;
    readRequired(s.spotlightBorderWidth, fresh.spotlightBorderWidth);
    readRequired(s.spotlightPulseMinPercent, fresh.spotlightPulseMinPercent);
    readRequired(s.spotlightPulseMaxPercent, fresh.spotlightPulseMaxPercent);
    readRequired(s.spotlightPulseSeconds, fresh.spotlightPulseSeconds);
    readRequired(s.spotlightPhase1ScalePercent, fresh.spotlightPhase1ScalePercent);
    readRequired(s.spotlightPhase1Seconds, fresh.spotlightPhase1Seconds);
    readFinite(s.spotlightBlurAmount);
}

void readPlacement(Settings& s) {
    // An offset of 1500 is stored as 1000, and an absent one stays absent.
    for (auto* offset : {&s.cursorAppsHOffset, &s.cursorAppsVOffset, &s.cursorAppsPlacementOffsetX,
                         &s.cursorAppsPlacementOffsetY})
        readBounded(*offset, StoredNumbers::placementOffset);
    // Wrapped and kept in bounds by Settings::normalizePlacement.
    readFinite(s.cursorAppsPlacementAngle);
    readFinite(s.cursorAppsPlacementDistance);
    readBounded(s.cursorAppsIconSpacing, StoredNumbers::spacing);
    readBounded(s.cursorAppsLineSpacing, StoredNumbers::spacing);
}

void readSizes(Settings& s) {
    readSize(s.cursorSizeFactor, StoredNumbers::pointerSizeFactor);
    readSize(s.lastAppliedCursorSizeFactor, StoredNumbers::pointerSizeFactor);
    readSize(s.cursorAppIconSizeOverride, StoredNumbers::sizeOverride);
    readSize(s.cursorClockSizeOverride, StoredNumbers::sizeOverride);
    readSize(s.timerTextSize, StoredNumbers::timerTextSize);
    readSize(s.timerArcThickness, StoredNumbers::timerArcThickness);
    readSize(s.timerLinearWidth, StoredNumbers::timerLinearWidth);
    readSize(s.timerLinearHeight, StoredNumbers::timerLinearHeight);
}

// A preset that is not a finite number of seconds is absent from the list.
void readPresets(std::optional<QList<double>>& presets) {
    // Only non-finite entries go. The rest keep their order, and a list that loses them all stays
    // present but empty.
    if (presets) presets->removeIf([](double seconds) { return !std::isfinite(seconds); });
}

void readColors(Settings& s) {
    for (auto* color :
         {&s.cursorClockBackgroundColor, &s.clockColor, &s.clockGlowColor, &s.timerColorRunning,
          &s.timerColorWarning, &s.timerColorCritical, &s.timerColorComplete, &s.timerTextColorRunning,
          &s.timerTextColorWarning, &s.timerTextColorCritical, &s.timerTextColorComplete})
        readColor(*color);
}

} // namespace

void StoredNumbers::read(Settings& settings) {
    readSpotlight(settings);
    for (auto* value : {&settings.cursorAdditionStillOpacity, &settings.cursorAdditionMotionOpacity,
                        &settings.cursorAdditionsDefaultOpacity, &settings.cursorAdditionsMotionOpacity})
        readBounded(*value, opacity);
    readFinite(settings.cursorOutlineGlow);
    readPlacement(settings);
    readSizes(settings);
    readPresets(settings.timerPresets);
    readColors(settings);
}

// Read again, for records that did not come from the file.
double StoredNumbers::defaultOpacity(const Settings& settings) {
    // Works on a copy, since the settings are const here: a stored 1.7 gives 1, while NaN gives
    // absentDefaultOpacity.
    std::optional<double> value = settings.cursorAdditionsDefaultOpacity;
    readBounded(value, opacity);
    return value.value_or(absentDefaultOpacity);
}

double StoredNumbers::motionOpacity(const Settings& settings) {
    std::optional<double> value = settings.cursorAdditionsMotionOpacity;
    readBounded(value, opacity);
    return value.value_or(absentMotionOpacity);
}

std::optional<double> StoredNumbers::finite(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}
