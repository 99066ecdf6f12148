#pragma once

#include "ui/Look.h"

#include <QWidget>

class QPainter;

// The "centre the pointer" picture: a screen (a rounded rectangle, 32 by 26 points, stroked 1.5 wide)
// with the arrow pointer in its middle, both in one tint of the palette, so it follows a theme change.
class ScreenPointerIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal screenWidth = 32, screenHeight = 26, cornerRadius = 4, strokeWidth = 1.5,
                           arrowSide = 14;

    explicit ScreenPointerIcon(Look::PaletteColour tint, QWidget* parent = nullptr);

    QColor tint() const { return tintColour(palette()); }
    // Draws the picture centred in rect, at its own size.
    static void draw(QPainter& painter, const QRectF& rect, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look::PaletteColour tintColour;
};
