/*
 * Turns one line of text into a path of glyph shapes, centres it by the font's metrics and paints
 * it in two passes.
 */
#include "ui/StrokedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

void StrokedText::draw(QPainter& painter, const QRectF& area, const QString& text, const QFont& font,
                       const QColor& fill, const QColor& stroke, double strokeWidth) {
    const QFontMetricsF metrics(font);
    const QPointF baseline(area.left() + (area.width() - metrics.horizontalAdvance(text)) / 2,
                           area.top() + (area.height() - metrics.ascent() - metrics.descent()) / 2 +
                               metrics.ascent());
    QPainterPath glyphs;
    glyphs.addText(baseline, font, text);
    // Outline first: the fill then covers the half of it that lies inside the glyphs, so the
    // letters keep their weight.
    painter.strokePath(glyphs, QPen(stroke, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(glyphs, fill);
}
