/*
 * Moves the progress bar from step to step and samples its dots' colours at chosen times of the
 * fade. The fade's clock is set by hand, so the halfway colour is read without waiting. The second
 * test sets the shared time scale to 0, which leaves no fade running, and puts 1 back for the
 * tests that follow.
 */
#include "onboarding/OnboardingProgressBar.h"
#include "ui/Look.h"
#include "ui/TimeScale.h"

#include <gtest/gtest.h>

// The dots that change take their colour over the fade; the others keep theirs throughout.
TEST(ProgressBar, ADotFadesToItsNewColourInBothDirections) {
    OnboardingProgressBar bar;
    const QColor lit = Look::accent(bar.palette());
    const QColor dim = Look::withAlpha(Look::gray(bar.palette()), 0.3);
    EXPECT_EQ(bar.dotColour(0), lit);
    EXPECT_EQ(bar.dotColour(1), dim);

    bar.setCurrentStep(OnboardingStep::howItWorks);
    ASSERT_EQ(bar.fade().state(), QAbstractAnimation::Running);
    EXPECT_EQ(bar.fade().duration(), 200);
    // QColor's == also compares the spec and 16-bit channels; rgba() compares the 8-bit colour
    // that is drawn.
    EXPECT_EQ(bar.dotColour(1).rgba(), dim.rgba());
    bar.fade().setCurrentTime(100);
    const QColor halfway = bar.dotColour(1);
    // From an opacity of 0.3 to 1, halfway is about (0.3 + 1) / 2 = 0.65.
    EXPECT_NEAR(halfway.alphaF(), (dim.alphaF() + 1) / 2, 0.02);
    EXPECT_EQ(bar.dotColour(0), lit);
    EXPECT_EQ(bar.dotColour(2), dim);
    bar.fade().setCurrentTime(200);
    EXPECT_EQ(bar.dotColour(1), lit);

    bar.setCurrentStep(OnboardingStep::intro);
    EXPECT_EQ(bar.dotColour(1).rgba(), lit.rgba());
    bar.fade().setCurrentTime(200);
    EXPECT_EQ(bar.dotColour(1), dim);
    EXPECT_EQ(bar.litDots(), 1);

    // Resetting to the step shown starts no fade.
    bar.setCurrentStep(OnboardingStep::intro);
    EXPECT_NE(bar.fade().state(), QAbstractAnimation::Running);
}

TEST(ProgressBar, AtTimeScaleZeroTheDotsChangeAtOnce) {
    TimeScale::setFactor(0);
    OnboardingProgressBar bar;
    bar.setCurrentStep(OnboardingStep::finish);
    EXPECT_NE(bar.fade().state(), QAbstractAnimation::Running);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar.dotColour(i), Look::accent(bar.palette())) << i;
    TimeScale::setFactor(1);
}
