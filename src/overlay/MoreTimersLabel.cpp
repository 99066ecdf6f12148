/*
 * Measures a short count text once, at construction, and draws it later from the stored numbers,
 * so size(), drawnRect() and draw() need no measuring of their own. The border draws the outline
 * by running the text-drawing callback on a canvas it supplies, and drawnRect() widens the
 * rectangle by the border's margin to match.
 */
#include "overlay/MoreTimersLabel.h"

#include "overlay/TimerOutline.h"
#include "timers/TimerDrawing.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double labelOpacity = 0.8;

QFont labelFont(double clockSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A usable clock size of 20 gives 12 pixels; the floor of one is there because Qt refuses a
    // pixel size of zero.
    font.setPixelSize(std::max(1, qRound(0.6 * TimerDrawing::usableSize(clockSize))));
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

MoreTimersLabel::MoreTimersLabel(qsizetype activeCount, const OverlayState& state)
    : text_(QCoreApplication::translate("HoverView", "+%1 more").arg(activeCount - TimerDrawing::maxTimers))
    , font(labelFont(state.clockSize))
    , color(TimerDrawing::withOpacity(state.clockGlowColor, labelOpacity))
    , border(timerStyle(state).border(true)) {
    const QFontMetricsF metrics(font);
    width = metrics.horizontalAdvance(text_);
    ascent = metrics.ascent();
    height = metrics.height();
}

QSizeF MoreTimersLabel::size() const {
    return {width, height};
}

QRectF MoreTimersLabel::drawnRect(const QRectF& rect) const {
    const int room = border.margin();
    return rect.adjusted(-room, -room, room, room);
}

void MoreTimersLabel::draw(QPainter& painter, const QRectF& rect) const {
    border.draw(painter, rect, [&](QPainter& canvas) {
        canvas.save();
        canvas.setFont(font);
        canvas.setPen(color);
        // drawText() takes a point on the baseline, so the ascent brings the text's top down to
        // the top of rect.
        canvas.drawText(QPointF(rect.left(), rect.top() + ascent), text_);
        canvas.restore();
    });
}
