#pragma once

#include <optional>

struct Settings;

// The icon and clock size overrides, and the base icon fraction, are factors of this many points.
inline constexpr double pointsPerSizeFactor = 40;

// Icon and clock size of the pointer items in points, from the user's overrides or the pointer size.
double overlayIconSize(const Settings& settings);
double overlayClockSize(const Settings& settings);

// The icon size, as a fraction of pointsPerSizeFactor points, that belongs to a pointer size factor (1 gives
// 0.4).
double baseIconFraction(double pointerSizeFactor);

// A number read from the settings file that can serve as a size or factor: finite and not negative.
std::optional<double> usableSize(const std::optional<double>& value);
