#pragma once

#include <QColor>
#include <gtest/gtest.h>

// The contrast ratio of two colours as small text is judged by it (relative luminance, sRGB).
double textContrast(const QColor& one, const QColor& other);

// Text in that colour reads on that ground as small text must (4.5:1) and keeps the hue of the colour it
// stands for (green, orange, red).
::testing::AssertionResult readsInHueOf(const QColor& text, const QColor& hue, const QColor& ground);
