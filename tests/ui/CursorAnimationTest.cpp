/*
 * Steps the pointer animation through time by passing absolute milliseconds to advanceTo, so no
 * real time passes and the moments are exact. The clock runs on through stop and start: a restart
 * at 3400 counts its rest from there. The tests read phase, offset from the centre and moving
 * fraction after each advance, over a full loop, a stop in mid-move and a restart, and check the
 * up target for several heights.
 */
#include "ui/CursorAnimation.h"

#include <gtest/gtest.h>

namespace {
using Phase = CursorAnimation::Phase;

void expectNear(QPointF actual, QPointF expected, const char* what) {
    EXPECT_NEAR(actual.x(), expected.x(), 0.01) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 0.01) << what;
}
} // namespace

TEST(CursorAnimation, TheLoopFollowsItsTimeline) {
    double height = 350;
    // Captured by reference: the test changes height later and expects the running animation to
    // pick it up.
    CursorAnimation animation([&height] { return height; });
    animation.startCursorAnimation();
    const QPointF up(-140, -155);
    const struct {
        double ms;
        Phase phase;
        QPointF offset;
        // 0 is the still opacity and 1 the moving one. The fade takes half a second, so 250 ms
        // into it the value is 0.5.
        double moving;
        const char* what;
    } moments[] = {
        {1000, Phase::still, {0, 0}, 0, "resting"},
        // Both ease in and out: a quarter second into the move it has gone 2 (0.25 / 1.8)^2 of the way.
        {1750, Phase::movingUp, up * (2 * (0.25 / 1.8) * (0.25 / 1.8)), 0.5,
         "a quarter second into the first move"},
        {2400, Phase::movingUp, up * 0.5, 1, "halfway up, faded"},
        {3300, Phase::pausedUp, up, 1, "up, paused"},
        {4300, Phase::pausedUp, up, 1, "a second later the fade back begins"},
        {4550, Phase::pausedUp, up, 0.5, "halfway back"},
        {4800, Phase::pausedUp, up, 0, "back at the still opacity"},
        {6050, Phase::movingToRight, (up + CursorAnimation::cursorRightOffset) / 2, 1, "halfway right"},
        {6800, Phase::pausedRight, CursorAnimation::cursorRightOffset, 1, "right"},
        {8300, Phase::pausedRight, CursorAnimation::cursorRightOffset, 0, "faded back"},
        {9800, Phase::movingToLeft,
         (CursorAnimation::cursorRightOffset + CursorAnimation::cursorLeftOffset) / 2, 1, "halfway left"},
        {12300, Phase::pausedLeft, CursorAnimation::cursorLeftOffset, 0, "left, faded back"},
    };
    // The moments must stay in ascending order, since one animation is carried through the whole
    // table.
    for (const auto& m : moments) {
        animation.advanceTo(m.ms);
        EXPECT_EQ(animation.cursorPhase(), m.phase) << m.what;
        expectNear(animation.cursorAnimationOffset(), m.offset, m.what);
        EXPECT_NEAR(animation.movingFraction(), m.moving, 0.01) << m.what;
    }
    // Changed at 12300, before the second loop begins at 12800, so a later up move has to aim by
    // the new height.
    height = 1000;
    // The first loop starts after a rest of 1.5 s and ends at 1500 + 11300 = 12800. The second
    // ends at 24100, so 24099 is still its last pause.
    animation.advanceTo(12800 + 11300 - 1);
    EXPECT_EQ(animation.cursorPhase(), Phase::pausedLeft) << "the loop lasts 11.3 s";
    animation.advanceTo(12800 + 11300);
    EXPECT_EQ(animation.cursorPhase(), Phase::movingUp);
    animation.advanceTo(12800 + 11300 + 1800);
    expectNear(animation.cursorAnimationOffset(), {-140, -205}, "the up target follows the height then");
}

TEST(CursorAnimation, StoppingMidMoveShowsTheStillOpacityAndGlidesBack) {
    CursorAnimation animation([] { return 350.0; });
    animation.startCursorAnimation();
    animation.advanceTo(2400);
    const QPointF halfway = animation.cursorAnimationOffset();
    animation.stopCursorAnimation();
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(animation.cursorPhase(), Phase::still);
    EXPECT_EQ(animation.movingFraction(), 0) << "at once";
    expectNear(animation.cursorAnimationOffset(), halfway, "the glide starts where the pointer was");
    // Stopped at 2400, the glide lasts 300 ms: 2550 is its middle and 2700 its end.
    animation.advanceTo(2550);
    expectNear(animation.cursorAnimationOffset(), halfway / 2, "halfway back after 0.15 s");
    animation.advanceTo(2700);
    expectNear(animation.cursorAnimationOffset(), {0, 0}, "back at the centre after 0.3 s");
    animation.advanceTo(60000);
    EXPECT_EQ(animation.cursorPhase(), Phase::still) << "no step runs once stopped";
    // Empty: with the glide over and no step pending there is nothing left to wake up for.
    EXPECT_FALSE(animation.nextChange());
}

TEST(CursorAnimation, ARestartBeginsFromTheRestAndALateFadeChangesNothing) {
    CursorAnimation animation([] { return 350.0; });
    animation.startCursorAnimation();
    animation.advanceTo(3400); // paused up, its fade back due at 4300
    animation.stopCursorAnimation();
    animation.startCursorAnimation();
    expectNear(animation.cursorAnimationOffset(), {0, 0}, "a start sets the centre at once");
    // Lies after the old fade's time of 4300 and before the restarted move at 4900, so a step left
    // over from before the stop would show here.
    animation.advanceTo(4400);
    EXPECT_EQ(animation.cursorPhase(), Phase::still);
    EXPECT_EQ(animation.movingFraction(), 0) << "the fade of the earlier pause finds nothing to fade";
    animation.advanceTo(3400 + 1500);
    EXPECT_EQ(animation.cursorPhase(), Phase::movingUp) << "1.5 s after the restart it moves up first";
}

TEST(CursorAnimation, TheUpTargetFollowsThePreviewHeight) {
    // The targets fit y = 20 - height / 2, as 20 - 175 = -155 for 350, until y reaches -205 at
    // 450. A height of 505 would give -232.5 but stays at -205.
    const std::pair<double, QPointF> cases[] = {
        {350, {-140, -155}}, {427.5, {-140, -193.75}}, {450, {-140, -205}}, {505, {-140, -205}}};
    for (const auto& [height, target] : cases)
        expectNear(CursorAnimation::cursorUpOffset(height), target, "");
}
