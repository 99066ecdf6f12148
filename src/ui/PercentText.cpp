/*
 * Scales a fraction to a percentage, bounds it, and prints it without decimals.
 */
#include "ui/PercentText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
double clampedPercent(double fraction) {
    const double percent = fraction * 100;
    if (std::isnan(percent)) return 0;
    constexpr double largest = double(std::numeric_limits<int>::max());
    // Infinity is bounded here too, so the longest text, "-2147483647%", fits the 32 bytes.
    return std::clamp(percent, -largest, largest);
}
} // namespace

QString PercentText::rounded(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", clampedPercent(fraction));
    return QString::fromLatin1(text);
}
