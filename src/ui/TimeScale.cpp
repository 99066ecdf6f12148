/*
 * Keeps one process-wide factor and multiplies durations by it when they are asked for, so an
 * animation already set up keeps its old duration.
 */
#include "ui/TimeScale.h"

#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
double scale = 1;
} // namespace

double TimeScale::factor() {
    return scale;
}

void TimeScale::setFactor(double factor) {
    // NaN and infinity fall back to 1; -2 becomes 0.
    scale = std::isfinite(factor) ? std::max(0.0, factor) : 1;
}

int TimeScale::milliseconds(const Motion::Timing& timing) {
    return int(std::lround(timing.milliseconds * scale));
}

void TimeScale::apply(QVariantAnimation& animation, const Motion::Timing& timing) {
    animation.setDuration(milliseconds(timing));
    animation.setEasingCurve(timing.easing);
}
