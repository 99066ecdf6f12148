#include "timers/RadialTimerView.h"

#include "timers/TimerDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double trackOpacity = 0.15;
constexpr double miterLimit = 10;

QPen ringPen(const QColor& color, double width, Qt::PenCapStyle cap) {
    QPen pen(color, width, Qt::SolidLine, cap, Qt::MiterJoin);
    pen.setMiterLimit(miterLimit);
    return pen;
}

// An arc about ring's centre from `from` degrees, `sweep` degrees on through growing angles: clockwise
// on screen, with 0 at three o'clock.
QPainterPath arc(const QRectF& ring, double from, double sweep) {
    QPainterPath path;
    // Qt counts angles counter-clockwise.
    path.arcMoveTo(ring, -from);
    path.arcTo(ring, -from, -sweep);
    return path;
}

qsizetype drawnCount(const TimerEntries& timers) {
    return std::min(timers.size(), TimerDrawing::maxTimers);
}

} // namespace

double RadialTimerView::thickness() const {
    return TimerDrawing::usableSize(arcThickness);
}

double RadialTimerView::frameSide() const {
    return 2 * (innerRadius + double(drawnCount(timers)) * (thickness() + ringGap));
}

double RadialTimerView::ringRadius(qsizetype index) const {
    return innerRadius + double(index) * (thickness() + ringGap) + thickness() / 2;
}

std::optional<int> RadialTimerView::frameInterval() const {
    const auto first = timers.cbegin();
    if (std::any_of(first, first + drawnCount(timers), TimerDrawing::pulses)) return 1000 / framesPerSecond;
    return std::nullopt;
}

TimerBorder RadialTimerView::border() const {
    return {glowColor, outlineThickness, outlineGlow, useLegacyGlow, 2, false, applyDropShadow};
}

QRectF RadialTimerView::drawnRect(QPointF center) const {
    const double reach = frameSide() / 2 + border().margin();
    return {center - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)};
}

void RadialTimerView::draw(QPainter& painter, QPointF center, double referenceSeconds) const {
    const qsizetype count = drawnCount(timers);
    // A zero-width pen would draw hairlines.
    if (count == 0 || thickness() <= 0) return;
    const double pulse = TimerDrawing::pulseOpacity(referenceSeconds);
    const double half = frameSide() / 2;
    const QRectF frame(center - QPointF(half, half), QSizeF(2 * half, 2 * half));
    border().draw(painter, frame, [&](QPainter& canvas) {
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        for (qsizetype i = 0; i < count; ++i) {
            const double r = ringRadius(i);
            drawRing(canvas, timers[i], QRectF(center - QPointF(r, r), QSizeF(2 * r, 2 * r)), pulse);
        }
        canvas.restore();
    });
}

void RadialTimerView::drawRing(QPainter& painter, const TimerEntry& entry, const QRectF& ring,
                               double pulse) const {
    const double sweep = std::isfinite(sweepDegrees) ? std::clamp(sweepDegrees, 0.0, 360.0) : 0;
    const double start = (360 - sweep) / 2 - 90;
    QColor color = TimerDrawing::levelColor(entry, colorRunning, colorWarning, colorCritical, colorComplete);
    if (TimerDrawing::pulses(entry)) color = TimerDrawing::withOpacity(color, pulse);
    painter.strokePath(arc(ring, start, sweep),
                       ringPen(TimerDrawing::withOpacity(color, trackOpacity), thickness(), Qt::FlatCap));

    const bool fired = entry.state == TimerState::fired;
    const double share = fired ? 1 : TimerDrawing::remainingFraction(entry);
    if (share <= 0) return;
    painter.strokePath(arc(ring, start, share * sweep), ringPen(color, thickness(), Qt::RoundCap));
}
