/*
 * Works out icon and clock sizes in points, falling back from override to pointer size to a fixed
 * default.
 */
#include "settings/OverlaySizes.h"

#include "settings/Settings.h"

#include <cmath>

std::optional<double> usableSize(const std::optional<double>& value) {
    if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
    return value;
}

double baseIconFraction(double pointerSizeFactor) {
    // Linear in the factor: 1 gives 16 / 40 = 0.4 and 4 gives 40 / 40 = 1.
    return ((pointerSizeFactor - 1) / 3 * 24 + 16) / pointsPerSizeFactor;
}

double overlayIconSize(const Settings& settings) {
    if (const auto override = usableSize(settings.cursorAppIconSizeOverride))
        return *override * pointsPerSizeFactor;
    if (const auto factor = usableSize(settings.cursorSizeFactor))
        return baseIconFraction(*factor) * pointsPerSizeFactor;
    // The same size as a factor of 1.
    return 16;
}

double overlayClockSize(const Settings& settings) {
    if (const auto override = usableSize(settings.cursorClockSizeOverride))
        return *override * pointsPerSizeFactor;
    // Without its own override the clock follows the icons, including their override.
    return overlayIconSize(settings);
}
