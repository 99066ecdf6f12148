/*
 * Compares the two opacities with three fixed pairs of 0 and 1; anything else, such as 1 with 0.2,
 * or a NaN, comes out as custom.
 */
#include "settings/TransparencyPreset.h"

#include <cmath>

namespace {
bool near(double value, double target) {
    return std::abs(value - target) < 0.02;
}
} // namespace

TransparencyPreset transparencyPreset(double stillOpacity, double motionOpacity) {
    if (near(stillOpacity, 1) && near(motionOpacity, 1)) return TransparencyPreset::alwaysVisible;
    if (near(stillOpacity, 1) && near(motionOpacity, 0)) return TransparencyPreset::visibleWhenStill;
    if (near(stillOpacity, 0) && near(motionOpacity, 1)) return TransparencyPreset::visibleWhenMoving;
    return TransparencyPreset::custom;
}
