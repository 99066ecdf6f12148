/*
 * Measures a timer's label once, at construction, and paints it on a capsule. size() and the
 * drawing use the same stored text measurements and insets, so a rectangle of size() holds the
 * text and pause sign with equal margins. draw() passes a steady row straight to drawContent(),
 * and a pulsing one through an off-screen image. The text is fixed from then on, so a new
 * remaining time needs a new object.
 */
#include "overlay/TimerRowView.h"

#include "overlay/FormatDuration.h"
#include "overlay/TimerFont.h"
#include "timers/TimerDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// The pause sign is drawn in the proportions of a symbol glyph of the symbol font size.
constexpr double symbolFontShare = 0.6;
constexpr double glyphWidth = 0.56;
constexpr double glyphHeight = 0.7;
constexpr double barWidth = 0.2;
constexpr double symbolOpacity = 0.7;

} // namespace

// font_ is declared before textSize and so initialised first, which is why it works out the usable
// size itself instead of reading that field.
TimerRowView::TimerRowView(const TimerEntry& entry, const QColor& background, const QColor& textColor,
                           const OverlayState& state)
    : text_(labelText(entry, state.timerCountUp))
    , font_(timerFont(state.timerFontOption.fontFamilyName, TimerDrawing::usableSize(state.timerTextSize)))
    , background(background)
    , foreground(textColor)
    , paused(entry.state == TimerState::paused)
    , pulsing(TimerDrawing::pulses(entry))
    , textSize(TimerDrawing::usableSize(state.timerTextSize)) {
    const QFontMetricsF metrics(font_);
    textWidth = metrics.horizontalAdvance(text_);
    ascent = metrics.ascent();
    lineHeight = metrics.height();
}

QString TimerRowView::labelText(const TimerEntry& entry, bool countUp) {
    if (entry.state == TimerState::fired) return formatDuration(entry.totalDuration) + " Done";
    // With 300 seconds in total and 290 remaining, counting up shows 10 and counting down 290.
    const double shown = countUp ? entry.totalDuration - entry.remainingSeconds : entry.remainingSeconds;
    return formatDuration(shown >= 0 ? shown : 0);
}

double TimerRowView::horizontalInset() const {
    // The floor of 4 takes over below a text size of 10; at 20 the inset is 8.
    return std::max(0.4 * textSize, 4.0);
}

double TimerRowView::verticalInset() const {
    return std::max(0.15 * textSize, 2.0);
}

double TimerRowView::symbolSize() const {
    return symbolFontShare * textSize;
}

QSizeF TimerRowView::size() const {
    // At text size 20 the symbol size is 12, so a paused row is 4 + 6.72 = 10.72 wider.
    const double symbol = paused ? symbolSpacing + glyphWidth * symbolSize() : 0;
    return {textWidth + symbol + 2 * horizontalInset(), lineHeight + 2 * verticalInset()};
}

QRectF TimerRowView::pauseSymbolRect(const QRectF& rect) const {
    if (!paused) return {};
    const QSizeF glyph(glyphWidth * symbolSize(), glyphHeight * symbolSize());
    const double left = rect.left() + horizontalInset() + textWidth + symbolSpacing;
    return {QPointF(left, rect.center().y() - glyph.height() / 2), glyph};
}

void TimerRowView::draw(QPainter& painter, const QRectF& rect, double referenceSeconds) const {
    if (!pulsing) {
        drawContent(painter, rect);
        return;
    }
    // The row fades as one piece: text over its capsule, not text through a faded capsule.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Rounded outwards to whole pixels, so a row at a fractional position is not cut off at its
    // edges.
    const QRect area = rect.toAlignedRect();
    QImage layer(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter inner(&layer);
        inner.setRenderHints(painter.renderHints());
        // Moves the area's corner to the layer's origin, so drawContent() can take the same rect
        // on either path.
        inner.translate(-QPointF(area.topLeft()));
        drawContent(inner, rect);
    }
    painter.save();
    // Multiplied, so an opacity the caller has already set still applies.
    painter.setOpacity(painter.opacity() * TimerDrawing::pulseOpacity(referenceSeconds));
    painter.drawImage(QPointF(area.topLeft()), layer);
    painter.restore();
}

void TimerRowView::drawContent(QPainter& painter, const QRectF& rect) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(TimerDrawing::capsule(rect), background);
    painter.setFont(font_);
    painter.setPen(foreground);
    // drawText() takes the baseline, not the top: with the centre at 15, line height 20 and ascent
    // 16, it is 21.
    const double baseline = rect.center().y() - lineHeight / 2 + ascent;
    painter.drawText(QPointF(rect.left() + horizontalInset(), baseline), text_);
    if (paused) drawPauseSymbol(painter, pauseSymbolRect(rect));
    painter.restore();
}

// Two upright bars with softened corners.
void TimerRowView::drawPauseSymbol(QPainter& painter, const QRectF& box) const {
    // At symbol size 12 each bar is 2.4 wide, leaving a gap of 1.92 in the 6.72 box.
    const double bar = barWidth * symbolSize();
    const double corner = bar / 4;
    QPainterPath bars;
    bars.addRoundedRect(QRectF(box.topLeft(), QSizeF(bar, box.height())), corner, corner);
    bars.addRoundedRect(QRectF(QPointF(box.right() - bar, box.top()), QSizeF(bar, box.height())), corner,
                        corner);
    painter.fillPath(bars, TimerDrawing::withOpacity(foreground, symbolOpacity));
}
