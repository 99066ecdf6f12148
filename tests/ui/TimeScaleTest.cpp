/*
 * Checks how the process-wide time factor stretches durations, and that a factor of 0 finishes an
 * animation inside `start()`. The fixture's destructor sets the factor back to 1 for the tests
 * that follow.
 */
#include "ui/TimeScale.h"

#include <QVariantAnimation>
#include <cmath>
#include <gtest/gtest.h>

namespace {
struct Scale : ::testing::Test {
    ~Scale() override { TimeScale::setFactor(1); }
};
} // namespace

TEST_F(Scale, DurationsFollowTheFactorAndABadFactorIsRealTime) {
    const Motion::Timing timing{300, QEasingCurve::InOutQuad};
    // A negative factor acts as 0, while NaN and infinity fall back to 1 and leave the 300 ms as
    // they are.
    const struct {
        double factor;
        int milliseconds;
    } cases[] = {{1, 300}, {0.5, 150}, {0, 0}, {2, 600}, {-1, 0}, {std::nan(""), 300}, {INFINITY, 300}};
    for (const auto& c : cases) {
        TimeScale::setFactor(c.factor);
        EXPECT_EQ(TimeScale::milliseconds(timing), c.milliseconds) << c.factor;
    }
}

TEST_F(Scale, AtZeroAnAnimationHasReachedItsEndWhenStartReturns) {
    TimeScale::setFactor(0);
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    // Starts outside the animated range, so the final check passes only if the end value was
    // really signalled.
    double shown = -1;
    QObject::connect(&animation, &QVariantAnimation::valueChanged,
                     [&shown](const QVariant& value) { shown = value.toDouble(); });
    TimeScale::apply(animation, Motion::setupStepChange);
    EXPECT_EQ(animation.easingCurve().type(), Motion::setupStepChange.easing);
    animation.start();
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(shown, 1.0);
}
