/*
 * Derives colours from the palette and fonts from the widget passed in, keeping no state, so a
 * caller that asks at each drawing follows a theme change. Greys are mixed between the window and
 * text colours, signal colours are chosen by isDark, and readableOn moves a colour until contrast,
 * built on luminance, is enough.
 */
#include "ui/Look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// The colour part of the way from one colour to another.
QColor mix(const QColor& from, const QColor& to, qreal part) {
    // A part of 0 gives from and 1 gives to; alpha is not mixed, so the result is opaque.
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * part,
                            from.greenF() + (to.greenF() - from.greenF()) * part,
                            from.blueF() + (to.blueF() - from.blueF()) * part);
}
// Relative luminance, as contrast for reading is judged by it (sRGB).
qreal luminance(const QColor& colour) {
    // Undoes the sRGB curve, since the weights below hold for linear light; they add up to 1, so
    // white gives 1.
    const auto channel = [](qreal value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

QColor Look::primary(const QPalette& palette) {
    return palette.color(QPalette::WindowText);
}

QColor Look::secondary(const QPalette& palette) {
    return palette.color(QPalette::PlaceholderText);
}

QColor Look::controlBackground(const QPalette& palette) {
    return palette.color(QPalette::Base);
}

QColor Look::accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

QColor Look::separator(const QPalette& palette) {
    return mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.2);
}

QColor Look::gray(const QPalette& palette) {
    return mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.45);
}

qreal Look::contrast(const QColor& one, const QColor& other) {
    const qreal a = luminance(one), b = luminance(other);
    // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21, in either
    // order.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor Look::readableOn(const QColor& colour, const QColor& ground) {
    constexpr qreal readable = 4.5;
    constexpr int steps = 20;
    const QColor towards = ground.lightnessF() < 0.5 ? Qt::white : Qt::black;
    // Step 0 tries the colour itself, and each step goes a twentieth further. White on white stops
    // at step 11, a grey of 0.45 with a contrast near 4.8, since step 10 reaches only about 4.0.
    for (int step = 0; step < steps; ++step) {
        const QColor tried = mix(colour, towards, qreal(step) / steps);
        if (contrast(tried, ground) >= readable) return tried;
    }
    return towards;
}

bool Look::isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor Look::green(const QPalette& palette) {
    return isDark(palette) ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

QColor Look::orange(const QPalette& palette) {
    return isDark(palette) ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QColor Look::blue(const QPalette& palette) {
    return isDark(palette) ? QColor(10, 132, 255) : QColor(0, 122, 255);
}

QColor Look::red(const QPalette& palette) {
    return isDark(palette) ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor Look::withAlpha(QColor color, qreal alpha) {
    // Scales the alpha already there: 0.5 at 0.4 gives 0.2.
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

QFont Look::caption(const QWidget* widget, QFont::Weight weight) {
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setWeight(weight);
    return font;
}

QFont Look::sized(const QWidget* widget, qreal pointSize, QFont::Weight weight) {
    QFont font = widget->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFont Look::relative(const QWidget* widget, qreal designPoints, QFont::Weight weight) {
    constexpr qreal designBodyPoints = 13;
    const qreal scale = designPoints / designBodyPoints;
    QFont font = widget->font();
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead and
    // kept at 1 or more, as Qt refuses 0. At 12 design points a 10-point font becomes 10 * 12 /
    // 13, about 9.2.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    font.setWeight(weight);
    return font;
}

void Look::fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    painter.restore();
}

void Look::makeSecondary(QWidget* widget) {
    widget->setForegroundRole(QPalette::PlaceholderText);
}
