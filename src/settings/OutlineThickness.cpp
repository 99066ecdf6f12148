/*
 * Gives each outline thickness its blur passes and its glow factor.
 */
#include "settings/OutlineThickness.h"

std::optional<OutlineThickness> outlineThicknessFromRawValue(long long rawValue) {
    // Checked while still a long long, so a huge stored number cannot wrap into the range.
    if (rawValue < 0 || rawValue > 4) return std::nullopt;
    return OutlineThickness(rawValue);
}

QList<ShadowPass> shadowPasses(OutlineThickness thickness) {
    switch (thickness) {
    case OutlineThickness::off:
        return {};
    case OutlineThickness::small:
        return {{0.8, 2}};
    case OutlineThickness::medium:
        return {{1.2, 2}, {0.5, 2}};
    case OutlineThickness::large:
        return {{1.8, 2}, {1.0, 2}, {0.5, 2}};
    case OutlineThickness::extraLarge:
        // The passes of `large` with a wider one in front.
        return {{2.5, 2}, {1.8, 2}, {1.0, 2}, {0.5, 2}};
    }
    // Reached only by a value outside the enumerators.
    return {};
}

double glowRadiusFactor(OutlineThickness thickness) {
    switch (thickness) {
    case OutlineThickness::small:
        return 0.8;
    case OutlineThickness::large:
        return 1.5;
    case OutlineThickness::extraLarge:
        return 2.0;
    case OutlineThickness::off:
    case OutlineThickness::medium:
        // `off` also gives 1, so this factor alone does not suppress a glow.
        break;
    }
    return 1.0;
}
