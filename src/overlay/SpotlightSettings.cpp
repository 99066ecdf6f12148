/*
 * Turns stored settings into values the spotlight can use without checking them again. Numbers
 * pass through usable(), which swaps an unusable one for its default and holds a large one at its
 * bound; switches are taken as stored, or from the defaults where nothing is stored.
 */
#include "overlay/SpotlightSettings.h"

#include "settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace {

double usable(double value, double fallback, double largest) {
    // NaN is not less than 0, so the sign test alone would let it through. Infinity gets the
    // default, not the bound, and zero is kept.
    if (!std::isfinite(value) || value < 0) return fallback;
    return std::min(value, largest);
}

int usable(std::int64_t value, int fallback, std::int64_t largest) {
    if (value < 0) return fallback;
    // Bounded while still 64 bits wide, so narrowing cannot overflow as long as largest fits an
    // int.
    return int(std::min(value, largest));
}

// Scales have no natural bound; this one keeps a lens of the largest size inside what a painter can draw.
constexpr double largestScale = 64;

} // namespace

SpotlightSettings SpotlightSettings::from(const Settings& s) {
    const SpotlightSettings fallback;
    SpotlightSettings read;
    read.diameter = usable(s.spotlightDiameter, fallback.diameter, largestSize);
    // The cast keeps the call from being ambiguous between the two overloads.
    read.borderWidth = usable(s.spotlightBorderWidth, fallback.borderWidth, double(largestSize));
    read.pulseMinScale = usable(s.spotlightPulseMinPercent, fallback.pulseMinScale, largestScale);
    read.pulseMaxScale = usable(s.spotlightPulseMaxPercent, fallback.pulseMaxScale, largestScale);
    read.pulseSeconds = usable(s.spotlightPulseSeconds, fallback.pulseSeconds, longestSeconds);
    // Divided before the bound is applied, so 64 limits the scale itself and not the percentage.
    read.openingScale = usable(s.spotlightPhase1ScalePercent / 100, fallback.openingScale, largestScale);
    read.openingSeconds = usable(s.spotlightPhase1Seconds, fallback.openingSeconds, longestSeconds);
    read.blurAmount = usable(s.spotlightBlurAmount.value_or(fallback.blurAmount), fallback.blurAmount, 100.0);
    read.followsPointer = s.moveSpotlightWithCursor;
    read.dismissOnClick = s.dismissWithMouseClick.value_or(fallback.dismissOnClick);
    read.dismissOnMove = s.dismissWithMouseMove.value_or(fallback.dismissOnMove);
    read.moveTolerance = usable(s.mouseMoveTolerance, fallback.moveTolerance, largestSize);
    return read;
}
