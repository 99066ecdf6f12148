/*
 * Plays the exact solution of a damped spring as an animation. The constructor measures how long
 * the spring takes to rest, and play makes that the duration, stretched by the time scale. For
 * each frame interpolated turns the progress back into spring seconds and asks position where the
 * spring stands.
 */
#include "ui/SpringAnimation.h"

#include "ui/TimeScale.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double restTolerance = 0.001;
constexpr double longestSettle = 10;
// A spring without damping would never rest; it gets a little.
constexpr double leastDamping = 0.01;
} // namespace

SpringAnimation::SpringAnimation(Motion::Spring spring, QObject* parent)
    : QVariantAnimation(parent)
    , spring(spring)
    , settle(settleSeconds(spring)) {
    // Progress must stay proportional to time, because the spring formula does the easing.
    setEasingCurve(QEasingCurve::Linear);
}

void SpringAnimation::play() {
    stop();
    // Only the duration is scaled: a settle of 0.8 at a factor of 2 plays for 1600 ms, and halfway
    // through interpolated still asks for 0.4 s.
    setDuration(int(std::lround(settle * 1000 * TimeScale::factor())));
    start();
}

double SpringAnimation::position(const Motion::Spring& spring, double seconds) {
    const double omega = 2 * std::numbers::pi / std::max(spring.response, 1e-3);
    const double zeta = std::max(spring.dampingFraction, leastDamping);
    const double t = std::max(seconds, 0.0);
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) *
                       (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    }
    // Critical damping needs its own formula: both damped above and fast - slow below would be
    // zero and are divided by.
    if (zeta == 1) return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double root = std::sqrt(zeta * zeta - 1);
    const double fast = -omega * (zeta + root);
    const double slow = -omega * (zeta - root);
    return 1 - (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

// The scan runs to the end instead of stopping at the first value within the tolerance, since a
// spring that overshoots passes its target and leaves it again.
double SpringAnimation::settleSeconds(const Motion::Spring& spring) {
    // The last millisecond at which it is still away from the target.
    double last = 0;
    for (int ms = 0; ms <= int(longestSettle * 1000); ++ms) {
        if (std::abs(1 - position(spring, ms / 1000.0)) >= restTolerance) last = ms / 1000.0;
    }
    return std::min(last + 0.001, longestSettle);
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
    const double start = from.toDouble();
    const double end = to.toDouble();
    // The last frame lands exactly on the end value.
    const double moved = progress >= 1 ? 1 : position(spring, progress * settle);
    return start + (end - start) * moved;
}
