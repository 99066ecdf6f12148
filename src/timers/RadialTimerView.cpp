/*
 * Draws timers as concentric arcs and works out the space and frame interval they need. The radii
 * and the frame grow by one step per ring, thickness plus gap. A draw call computes the pulse
 * opacity once, wraps the rings in the border, then takes cached layers from the picture and lays
 * each track and arc down at its own opacity. Without a picture from the caller, a temporary one
 * serves that single call.
 */
#include "timers/RadialTimerView.h"

#include "timers/RadialTimerPicture.h"
#include "timers/TimerDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double ringTrackOpacity = 0.15;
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
    // The middle of the stroke: at thickness 12 the first three radii are 26, 40 and 54, so the
    // third ring ends at 60, one gap inside the frame's half side of 62.
    return innerRadius + double(index) * (thickness() + ringGap) + thickness() / 2;
}

std::optional<int> RadialTimerView::frameInterval() const {
    const auto first = timers.cbegin();
    // Only drawn timers count; a pulsing one past the limit asks for no frames.
    if (std::any_of(first, first + drawnCount(timers), TimerDrawing::pulses))
        return TimerDrawing::frameInterval(framesPerSecond);
    return std::nullopt;
}

QRectF RadialTimerView::drawnRect(QPointF center) const {
    const double reach = frameSide() / 2 + border(false).margin();
    return {center - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)};
}

void RadialTimerView::draw(QPainter& painter, QPointF center, double referenceSeconds) const {
    RadialTimerPicture picture;
    draw(painter, center, referenceSeconds, picture);
}

void RadialTimerView::draw(QPainter& painter, QPointF center, double referenceSeconds,
                           RadialTimerPicture& picture) const {
    // A zero-width pen would draw hairlines.
    if (drawnCount(timers) == 0 || thickness() <= 0) return;
    const double pulse = TimerDrawing::pulseOpacity(referenceSeconds);
    const double half = frameSide() / 2;
    const QRectF frame(center - QPointF(half, half), QSizeF(2 * half, 2 * half));
    border(false).draw(painter, frame, [&](QPainter& canvas) { drawRings(canvas, center, pulse, picture); });
}

// Each ring is stroked opaque and laid down at its opacity: Qt's raster engine hands a translucent fill
// this size to its worker threads, band by band, which costs far more than the stroke itself.
void RadialTimerView::drawRings(QPainter& painter, QPointF center, double pulse,
                                RadialTimerPicture& picture) const {
    // std::clamp would let NaN through, so a sweep that is not finite becomes 0.
    const double sweep = std::isfinite(sweepDegrees) ? std::clamp(sweepDegrees, 0.0, 360.0) : 0;
    // Centres the gap at the top: a sweep of 300 starts at 60 / 2 - 90 = -60 and ends at 240, 30
    // degrees either side of twelve o'clock.
    const double start = (360 - sweep) / 2 - 90;
    QList<RadialTimerPicture::Ring>& rings = picture.ringsFor(*this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < rings.size(); ++i) {
        const TimerEntry& entry = timers[i];
        const double r = ringRadius(i);
        const QRectF ring(center - QPointF(r, r), QSizeF(2 * r, 2 * r));
        // Half the stroke lies outside the ring's rectangle; the extra 1 leaves room for smoothed
        // edges.
        const double reach = thickness() / 2 + 1;
        const QRectF area = ring.adjusted(-reach, -reach, reach, reach);
        QColor color = levelColor(entry);
        if (TimerDrawing::pulses(entry)) color = TimerDrawing::withOpacity(color, pulse);
        // The pulse changes only the alpha, which goes to the layer separately, so the stroke
        // itself does not depend on the moment of the frame.
        QColor solid = color;
        solid.setAlpha(255);
        const auto stroke = [&](double share, Qt::PenCapStyle cap) {
            // share and cap are copied because they are the outer lambda's parameters and end when
            // it returns.
            return [&, share, cap](QPainter& canvas) {
                canvas.strokePath(arc(ring, start, share * sweep), ringPen(solid, thickness(), cap));
            };
        };
        rings[i].track.draw(painter, area, stroke(1, Qt::FlatCap),
                            TimerDrawing::withOpacity(color, ringTrackOpacity).alphaF());
        const double share = entry.state == TimerState::fired ? 1 : TimerDrawing::remainingFraction(entry);
        if (share > 0) rings[i].arc.draw(painter, area, stroke(share, Qt::RoundCap), color.alphaF());
    }
    painter.restore();
}
