#include "ui/ValueText.h"

#include <cmath>
#include <limits>

long long ValueText::truncated(double value, double fallback) {
    if (!std::isfinite(value)) value = std::isfinite(fallback) ? fallback : 0;
    // 2^63 is the first double beyond the range; the lowest value itself is a double.
    constexpr double beyond = 9223372036854775808.0;
    if (value >= beyond) return std::numeric_limits<long long>::max();
    if (value <= -beyond) return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::trunc(value));
}
