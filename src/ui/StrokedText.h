#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// A line of text the way the clock beside the pointer looks: outlined in one colour, filled with another.
class StrokedText {
public:
    // Centres the text in area; the outline is strokeWidth wide, half of it outside the glyphs.
    static void draw(QPainter& painter, const QRectF& area, const QString& text, const QFont& font,
                     const QColor& fill, const QColor& stroke, double strokeWidth);
};
