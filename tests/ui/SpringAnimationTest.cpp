/*
 * Checks the spring curve as a pure function of time, then the animation that plays it. The curve
 * runs from 0 to its target 1, and the animation maps that onto its start and end values. The
 * fixture puts the shared time factor back after each test, even when an assertion has failed.
 */
#include "ui/SpringAnimation.h"

#include "ui/TimeScale.h"

#include <gtest/gtest.h>

namespace {
struct Spring : ::testing::Test {
    ~Spring() override { TimeScale::setFactor(1); }
};

// Samples the first 3 seconds at every millisecond; the result less 1 is the overshoot, near 0 for
// a spring that does not pass its target.
double highest(const Motion::Spring& spring) {
    double top = 0;
    for (int ms = 0; ms < 3000; ++ms)
        top = std::max(top, SpringAnimation::position(spring, ms / 1000.0));
    return top;
}
} // namespace

// Overshoot of an underdamped spring is exp(-pi * z / sqrt(1 - z^2)); a damping of 1 or more never
// passes the target.
TEST_F(Spring, ItOvershootsByItsDampingAndComesToRest) {
    // For a damping of 0.7 the formula gives exp(-3.079), about 0.046.
    const struct {
        Motion::Spring spring;
        double overshoot;
        double settleFrom, settleTo;
    } cases[] = {{{0.5, 0.7}, 0.046, 0.6, 0.9}, {{0.5, 1.0}, 0.0, 0.5, 1.0}, {{0.5, 2.0}, 0.0, 1.0, 3.0}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.spring.dampingFraction);
        EXPECT_DOUBLE_EQ(SpringAnimation::position(c.spring, 0), 0) << name;
        EXPECT_NEAR(highest(c.spring) - 1, c.overshoot, 0.002) << name;
        const double settle = SpringAnimation::settleSeconds(c.spring);
        EXPECT_GT(settle, c.settleFrom) << name;
        EXPECT_LT(settle, c.settleTo) << name;
        EXPECT_NEAR(SpringAnimation::position(c.spring, settle), 1, 0.001) << name;
    }
    // Seven tenths of a response in, an underdamped spring is past its target.
    EXPECT_GT(SpringAnimation::position({0.5, 0.7}, 0.35), 1);
}

TEST_F(Spring, ItRunsOnTheTimeScaleAndEndsExactlyOnItsEndValue) {
    SpringAnimation animation({0.5, 0.7});
    animation.setStartValue(0.3);
    animation.setEndValue(1.0);
    animation.play();
    EXPECT_NEAR(animation.duration(), 1000 * SpringAnimation::settleSeconds({0.5, 0.7}), 1);
    // Setting the time by hand avoids waiting on a real clock.
    animation.setCurrentTime(animation.duration() / 4);
    EXPECT_GT(animation.currentValue().toDouble(), 0.3);
    // The curve itself is only within 0.001 of its target at the settling time, so the exact end
    // value has to come from the animation.
    animation.setCurrentTime(animation.duration());
    EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 1.0);

    TimeScale::setFactor(0);
    animation.play();
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 1.0);
}
