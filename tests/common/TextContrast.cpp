/*
 * Computes the WCAG contrast ratio of two colours and uses it, with the distance between HSL hues,
 * to judge coloured text on a ground.
 */
#include "common/TextContrast.h"

#include <algorithm>
#include <cmath>

double textContrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& c) {
        // Turns an sRGB channel from 0 to 1 into linear light, as luminance may only be summed
        // from linear values.
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double a = luminance(one), b = luminance(other);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

::testing::AssertionResult readsInHueOf(const QColor& text, const QColor& hue, const QColor& ground) {
    const double contrast = textContrast(text, ground);
    // Hues lie on a circle: 350 and 10 differ by 340, but the shorter way round is 20, and that
    // counts.
    const int apart = std::abs(text.hslHue() - hue.hslHue());
    const int hueDistance = std::min(apart, 360 - apart);
    if (contrast >= 4.5 && hueDistance <= 15) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << text.name().toStdString() << " on " << ground.name().toStdString() << ": contrast " << contrast
           << ", " << hueDistance << " degrees from " << hue.name().toStdString();
}
