#include "overlay/FormatDuration.h"

#include <cmath>
#include <cstdint>

QString formatDuration(double seconds) {
    // Outside these bounds the whole-second value cannot be formed; treat it like a negative time.
    const bool usable = std::isfinite(seconds) && std::fabs(seconds) < 9.2e18;
    const std::int64_t s = usable ? std::int64_t(std::trunc(seconds)) : 0;
    const auto twoDigits = [](std::int64_t v) { return QString::asprintf("%02lld", (long long)v); };
    if (s < 3600) return QString::number((s % 3600) / 60) + ":" + twoDigits(s % 60);
    return QString::number(s / 3600) + ":" + twoDigits((s % 3600) / 60) + ":" + twoDigits(s % 60);
}
