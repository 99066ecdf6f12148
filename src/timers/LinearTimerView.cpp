/*
 * Lays out and paints timers as a column of progress bars. The total size and the bar rectangles
 * come from the same capped count, usable sizes and row spacing, so layout and drawing agree.
 * Drawing passes each non-empty rectangle to the border together with a callback that paints the
 * faint track and the fill over it.
 */
#include "timers/LinearTimerView.h"

#include "timers/TimerDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr double trackOpacity = 0.15;

} // namespace

QSizeF LinearTimerView::size() const {
    const qsizetype count = std::min(timers.size(), TimerDrawing::maxTimers);
    // Without this return, no timers would give a height of minus one spacing. Three rows 8 high
    // take 3 × 8 + 2 × 3 = 30.
    if (count == 0) return {};
    const double height = TimerDrawing::usableSize(barHeight);
    return {TimerDrawing::usableSize(barWidth), double(count) * height + double(count - 1) * rowSpacing};
}

QList<QRectF> LinearTimerView::barRects(QPointF origin) const {
    const qsizetype count = std::min(timers.size(), TimerDrawing::maxTimers);
    const QSizeF bar(TimerDrawing::usableSize(barWidth), TimerDrawing::usableSize(barHeight));
    QList<QRectF> rects;
    for (qsizetype i = 0; i < count; ++i)
        rects.append(QRectF(origin + QPointF(0, double(i) * (bar.height() + rowSpacing)), bar));
    return rects;
}

QRectF LinearTimerView::drawnRect(QPointF origin) const {
    const int room = border(true).margin();
    return QRectF(origin, size()).adjusted(-room, -room, room, room);
}

void LinearTimerView::draw(QPainter& painter, QPointF origin) const {
    const QList<QRectF> bars = barRects(origin);
    const TimerBorder each = border(true);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        // Skipped by index rather than removed, so bars[i] still belongs to timers[i].
        if (bars[i].isEmpty()) continue;
        each.draw(painter, bars[i], [&](QPainter& canvas) { drawBar(canvas, timers[i], bars[i]); });
    }
}

void LinearTimerView::drawBar(QPainter& painter, const TimerEntry& entry, const QRectF& track) const {
    const QColor color = levelColor(entry);
    // A fired timer fills its bar. On a 200 by 8 track a share of 0.01 gives 2, which is raised to
    // the height of 8.
    const double share = entry.state == TimerState::fired ? 1 : TimerDrawing::remainingFraction(entry);
    // An empty bar still shows a round dot at its leading end.
    const QRectF fill(track.topLeft(),
                      QSizeF(std::max(track.height(), track.width() * share), track.height()));
    QPainterPath bar = TimerDrawing::capsule(fill);
    // Only a bar shorter than it is high has a fill that passes its track; a clip path would not be smoothed.
    if (fill.width() > track.width()) bar = bar.intersected(TimerDrawing::capsule(track));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(TimerDrawing::capsule(track), TimerDrawing::withOpacity(color, trackOpacity));
    painter.fillPath(bar, color);
    painter.restore();
}
