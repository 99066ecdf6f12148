#pragma once

#include "ui/Motion.h"

class QVariantAnimation;

// The one clock of every animation: 1 runs them in real time, 0 finishes each one the moment it starts
// (tests set it so they need not wait), anything between runs them faster.
class TimeScale {
public:
    static double factor();
    static void setFactor(double factor);

    // The timing's duration on the current scale.
    static int milliseconds(const Motion::Timing& timing);
    // Gives the animation the timing's duration on the current scale and its easing.
    static void apply(QVariantAnimation& animation, const Motion::Timing& timing);
};
