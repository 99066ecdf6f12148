#pragma once

#include <QList>
#include <optional>

// How thick the outline of the pointer items is; stored as its integer raw value.
enum class OutlineThickness : int { off = 0, small = 1, medium = 2, large = 3, extraLarge = 4 };

struct ShadowPass {
    double radius;
    int repetitions;
    bool operator==(const ShadowPass&) const = default;
};

std::optional<OutlineThickness> outlineThicknessFromRawValue(long long rawValue);
// The blurred copies of an item's shape that make its outline, widest first.
QList<ShadowPass> shadowPasses(OutlineThickness thickness);
// How far a glow reaches relative to its setting.
double glowRadiusFactor(OutlineThickness thickness);
