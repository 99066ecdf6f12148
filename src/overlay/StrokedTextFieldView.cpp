#include "overlay/StrokedTextFieldView.h"

#include "settings/ClockFontOption.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <optional>

namespace {

// Room around the ink beyond the stroke, so antialiased edges are not cut.
constexpr double edgeRoom = 2;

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
    if (penWidth() > 0)
        painter.strokePath(glyphs,
                           QPen(strokeColor_, penWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The fill covers the inner half of the stroke, so only its outer half shows.
    painter.fillPath(glyphs, fillColor_);
    painter.restore();
}

void StrokedTextFieldView::updateGlyphs() {
    glyphs = QPainterPath();
    glyphs.addText(0, 0, font_, text_);
    glyphBounds = glyphs.boundingRect();
    const QFontMetricsF metrics(font_);
    ascent = metrics.ascent();
    descent = metrics.descent();
}

double StrokedTextFieldView::penWidth() const {
    return strokeWidth_ / 100 * fontPixelSize(font_);
}
