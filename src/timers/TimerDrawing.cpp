/*
 * Turns a timer entry, a time or a setting into values for painting. Level colour and pulsing both
 * follow the entry's urgencyLevel, while referenceSeconds gives the time that pulseOpacity takes.
 * Nothing is stored, so equal arguments give equal results.
 */
#include "timers/TimerDrawing.h"

#include <algorithm>
#include <cmath>

namespace TimerDrawing {

namespace {
// 1 January 2001 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceDateMs = 978307200000;
constexpr double largestSize = 1024;
} // namespace

double remainingFraction(const TimerEntry& entry) {
    // The negated test also sends a NaN duration to 0.
    if (!(entry.totalDuration > 0)) return 0;
    const double share = entry.remainingSeconds / entry.totalDuration;
    if (share >= 1 || std::isnan(share)) return 1;
    return std::max(share, 0.0);
}

QColor levelColor(const TimerEntry& entry, const QColor& running, const QColor& warning,
                  const QColor& critical, const QColor& complete) {
    switch (entry.urgencyLevel()) {
    case 0:
        return running;
    case 1:
        return warning;
    case 2:
        return critical;
    default:
        return complete;
    }
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

bool pulses(const TimerEntry& entry) {
    return entry.urgencyLevel() == 2 && entry.state != TimerState::paused;
}

double pulseOpacity(double referenceSeconds) {
    // The sine is first mapped to 0 to 1, then to 0.6 to 1.0.
    return (std::sin(3 * referenceSeconds) * 0.5 + 0.5) * 0.4 + 0.6;
}

double referenceSeconds(const QDateTime& moment) {
    return double(moment.toMSecsSinceEpoch() - referenceDateMs) / 1000;
}

int frameInterval(int framesPerSecond) {
    // At 60 frames, 1059 / 60 gives 17 ms, as 16 would exceed the rate; framesPerSecond must not
    // be 0.
    return (1000 + framesPerSecond - 1) / framesPerSecond;
}

double usableSize(double size) {
    return std::isfinite(size) ? std::clamp(size, 0.0, largestSize) : 0;
}

QPainterPath capsule(const QRectF& rect) {
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace TimerDrawing
