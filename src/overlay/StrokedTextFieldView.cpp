#include "overlay/StrokedTextFieldView.h"

#include "settings/ClockFontOption.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <cmath>
#include <optional>

namespace {

// Room around the ink beyond the stroke, so antialiased edges are not cut.
constexpr double edgeRoom = 2;

constexpr qsizetype mostFonts = 16;

double fontPixelSize(const QFont& font) {
    // Point-sized fonts count one point as one pixel.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

} // namespace

StrokedTextFieldView::StrokedTextFieldView()
    : font_(resolvedNSFont(std::nullopt, 20)) {
    updateGlyphs();
}

bool StrokedTextFieldView::configure(const QString& text, const QFont& font, const QColor& fillColor,
                                     const QColor& strokeColor, double strokeWidth, bool dropShadow) {
    const bool remeasure = text != text_ || font != font_ || strokeWidth != strokeWidth_;
    const bool reshape = text != text_ || font != font_;
    // Glyph keys name places in fonts, so the outlines and their keys go only when the text is shaped anew.
    if (font != font_)
        forgetGlyphs();
    else if (strokeColor != strokeColor_ || strokeWidth != strokeWidth_)
        strokes.clear();
    text_ = text;
    font_ = font;
    fillColor_ = fillColor;
    strokeColor_ = strokeColor;
    strokeWidth_ = strokeWidth;
    dropShadow_ = dropShadow;
    if (reshape) updateGlyphs();
    return remeasure;
}

QSize StrokedTextFieldView::intrinsicContentSize() const {
    const double margin = strokeWidth_ + edgeRoom;
    return {int(std::ceil(glyphBounds.width() + 2 * margin)), int(std::ceil(lineHeight() + 2 * margin))};
}

void StrokedTextFieldView::draw(QPainter& painter, const QRectF& bounds) const {
    const double x = bounds.left() + (bounds.width() - glyphBounds.width()) / 2 - glyphBounds.left();
    const double baseline = bounds.top() + (bounds.height() - lineHeight()) / 2 + ascent;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(bounds, Qt::IntersectClip);
    painter.translate(x, baseline);
    // A zero-width pen would draw a one-pixel cosmetic line rather than nothing.
    if (penWidth() > 0) {
        for (const Glyph& glyph : shaped)
            strokes.stroke(painter, glyph.key, glyph.outline, glyph.position, pen());
    }
    // The fill covers the inner half of the stroke, so only its outer half shows.
    painter.fillPath(glyphs, fillColor_);
    painter.restore();
}

// Shaped once per text; each glyph's outline is placed where shaping leaves it.
void StrokedTextFieldView::updateGlyphs() {
    glyphs = QPainterPath();
    glyphs.setFillRule(Qt::WindingFill);
    shaped.clear();
    QTextLayout layout(text_, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QPointF baseline(0, line.isValid() ? line.ascent() : 0);
    // Fallback fonts are few; a list that keeps growing would only hold glyphs no text shows any more.
    if (fonts.size() > mostFonts) forgetGlyphs();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        if (!fonts.contains(font)) fonts.append(font);
        const quint64 fontKey = quint64(fonts.indexOf(font)) << 32;
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const quint64 key = fontKey | indexes[i];
            auto outline = outlines.constFind(key);
            if (outline == outlines.cend()) outline = outlines.insert(key, font.pathForGlyph(indexes[i]));
            Glyph glyph{key, positions[i] - baseline, *outline};
            glyphs.addPath(glyph.outline.translated(glyph.position));
            shaped.append(std::move(glyph));
        }
    }
    glyphBounds = glyphs.boundingRect();
    const QFontMetricsF metrics(font_);
    ascent = metrics.ascent();
    descent = metrics.descent();
}

QPen StrokedTextFieldView::pen() const {
    return QPen(strokeColor_, penWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void StrokedTextFieldView::forgetGlyphs() {
    strokes.clear();
    fonts.clear();
    outlines.clear();
}

double StrokedTextFieldView::penWidth() const {
    return strokeWidth_ / 100 * fontPixelSize(font_);
}
