/*
 * Turns seconds into a short title, dropping fractions and, from an hour up, leftover seconds.
 */
#include "app/FormatTimerDuration.h"

#include <cmath>
#include <cstdint>

QString formatTimerDuration(double seconds) {
    const auto s = std::int64_t(std::trunc(seconds));
    if (s >= 3600) {
        const std::int64_t hours = s / 3600;
        // Under a minute past the hour counts as whole: 7259 gives "2 hours", 7260 "2h 1m".
        if (s % 3600 < 60) return QString::number(hours) + (s < 7200 ? " hour" : " hours");
        return QString::number(hours) + "h " + QString::number((s % 3600) / 60) + "m";
    }
    if (s % 3600 < 60) return QString::number(s % 60) + "s";
    if (s % 60 == 0) return QString::number(s / 60) + " min";
    return QString::number(s / 60) + "m " + QString::number(s % 60) + "s";
}
