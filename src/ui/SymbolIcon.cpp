/*
 * Builds each symbol from lines, curves and filled shapes whose coordinates are shares of a
 * square, so one description serves every size. The public draw() prepares a transparent layer,
 * drawInto() centres a square in it and picks the routine for the symbol, and the finished layer
 * is painted at the caller's rectangle. Filled symbols are made in two steps, a solid shape first
 * and then a mark cleared out of it, so the order of the calls matters. Pen and brush stay on the
 * painter between helpers; a routine sets the ones it needs before it draws.
 */
#include "ui/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace {

using Symbol = SymbolIcon::Symbol;

// The corner radius is taken from the side left after the inset: a square of 100 with an inset of
// 8 becomes 84 wide with corners of about 18.5. Squares of different insets therefore keep the
// same look.
QPainterPath roundedSquare(const QRectF& rect, double inset) {
    const QRectF square = rect.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    const double radius = square.width() * 0.22;
    path.addRoundedRect(square, radius, radius);
    return path;
}

// An open path of two strokes, meant to be stroked and not filled. In a square of 100 it runs from
// (27, 52) down to (44, 69) and up to (74, 33). It scales with the rectangle given, so it serves a
// whole symbol as well as a small badge.
QPainterPath checkmark(const QRectF& rect) {
    QPainterPath path;
    path.moveTo(rect.left() + 0.27 * rect.width(), rect.top() + 0.52 * rect.height());
    path.lineTo(rect.left() + 0.44 * rect.width(), rect.top() + 0.69 * rect.height());
    path.lineTo(rect.left() + 0.74 * rect.width(), rect.top() + 0.33 * rect.height());
    return path;
}

// The round caps are more than looks: exclamationMark() and drawWatchedKeyboard() draw dots as
// very short segments, which show as discs only because the caps add half the width at each end.
QPen line(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Strokes the mark with nothing, so the filled shape under it shows a hole.
void cutOut(QPainter& painter, const QPainterPath& mark, double width) {
    // Saved and restored because the clearing mode would otherwise stay on, and whatever the
    // caller drew next would erase instead of paint.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // The colour plays no part: in this mode the covered pixels become transparent whatever the
    // pen holds.
    painter.strokePath(mark, line(Qt::black, width));
    painter.restore();
}

// Clears a disc, so what is drawn under it shows a hole.
void clearDisc(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Uses the brush and pen the caller has set. There must be a brush, or the inside is not
    // cleared, and no pen, or the hole grows by half its width; filled() leaves the painter that
    // way.
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

// Shapes drawn next are filled with the colour and have no outline.
void filled(QPainter& painter, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
}

// Shapes drawn next are outlined in the colour and not filled.
void outlined(QPainter& painter, const QColor& color, double width) {
    painter.setPen(line(color, width));
    painter.setBrush(Qt::NoBrush);
}

// A point of a square box, given in shares of its side from its top left.
struct Shares {
    QRectF box;
    QPointF operator()(double x, double y) const {
        // Both shares are multiplied by the width, so the box must be square, as the one from
        // drawInto() is. In a box of side 40 at the origin, (0.5, 0.25) is the point (20, 10).
        return box.topLeft() + QPointF(x * box.width(), y * box.width());
    }
};

// The settings toolbar's symbols, stroked on a grid of 24 whose drawing lies within 3 to 21.
void drawSliders(QPainter& p) {
    // Heights of the knobs on the three upright tracks, which stand at x 6, 12 and 18.
    const qreal knobs[] = {8, 15, 11};
    for (int i = 0; i < 3; ++i) {
        const qreal x = 6 + i * 6;
        p.drawLine(QPointF(x, 3), QPointF(x, 21));
        // The caller set no brush, so the knob borrows the pen's colour to come out solid; the
        // brush is taken away again afterwards.
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(x, knobs[i]), 2.2, 2.2);
        p.setBrush(Qt::NoBrush);
    }
}

void drawGrid(QPainter& p) {
    // The cells start at 3.5 and 13 and are 7.5 wide, so the first ends at 11 and a gap of 2
    // remains between their edges, less the width of the line.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            p.drawRoundedRect(QRectF(3.5 + column * 9.5, 3.5 + row * 9.5, 7.5, 7.5), 1.5, 1.5);
}

void drawRotatedRectangle(QPainter& p) {
    p.drawRoundedRect(QRectF(7, 3, 10, 16), 1.5, 1.5);
    QPainterPath arrow;
    // Moves to the start of the arc first; otherwise arcTo() would join it to the path's origin
    // with a straight line. Angles count anticlockwise from three o'clock, so a start of 200 and a
    // sweep of 140 end at 340.
    arrow.arcMoveTo(QRectF(3, 5, 18, 18), 200);
    arrow.arcTo(QRectF(3, 5, 18, 18), 200, 140);
    p.drawPath(arrow);
}

void drawClock(QPainter& p) {
    // The ring and half its line stay inside the drawn square (3 to 21), with a little room to spare.
    p.drawEllipse(QPointF(12, 12), 7.75, 7.75);
    // Y grows downwards, so this hand points straight up, and the next one to the right and
    // slightly down.
    p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
    p.drawLine(QPointF(12, 12), QPointF(16, 14));
}

void drawTimer(QPainter& p) {
    // With its centre at 13.5 and a radius of 7.5 the dial has its top at 6, exactly where the
    // stem coming down from the bar at 3 ends. Moving one means moving the other.
    p.drawEllipse(QPointF(12, 13.5), 7.5, 7.5);
    p.drawLine(QPointF(10, 3), QPointF(14, 3));
    p.drawLine(QPointF(12, 3), QPointF(12, 6));
    p.drawLine(QPointF(12, 13.5), QPointF(15.5, 10));
}

void drawGear(QPainter& p) {
    for (int i = 0; i < 8; ++i) {
        // Eight teeth, 45 degrees apart, each from the ring at radius 6.5 out to 9. For i = 2 the
        // angle is 90 degrees and the tooth runs from (12, 18.5) to (12, 21).
        const qreal angle = qDegreesToRadians(i * 45.0);
        p.drawLine(QPointF(12 + 6.5 * qCos(angle), 12 + 6.5 * qSin(angle)),
                   QPointF(12 + 9 * qCos(angle), 12 + 9 * qSin(angle)));
    }
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    p.drawEllipse(QPointF(12, 12), 2.6, 2.6);
}

void drawToolbarSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color) {
    painter.save();
    // Points pass through these three calls from last to first: shifted by 3 so the drawing starts
    // at zero, scaled from 18 units to the box, then moved to its corner. In a box of side 36 the
    // scale is 2, and the grid's centre 12 lands at (12 - 3) * 2 = 18. The pen is scaled too, so
    // its 1.5 becomes 3 there.
    painter.translate(box.topLeft());
    painter.scale(box.width() / 18, box.height() / 18);
    painter.translate(-3, -3);
    painter.setPen(line(color, 1.5));
    painter.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::sliderVertical3:
        drawSliders(painter);
        break;
    case Symbol::squareGrid2x2:
        drawGrid(painter);
        break;
    case Symbol::rectanglePortraitRotate:
        drawRotatedRectangle(painter);
        break;
    case Symbol::clock:
        drawClock(painter);
        break;
    case Symbol::timer:
        drawTimer(painter);
        break;
    // Only gear arrives here: drawInto() passes on six symbols, and the other five have their own
    // case.
    default:
        drawGear(painter);
        break;
    }
    painter.restore();
}

QPainterPath exclamationMark(const QRectF& box) {
    QPainterPath path;
    path.moveTo(box.center().x(), box.top() + 0.38 * box.height());
    path.lineTo(box.center().x(), box.top() + 0.62 * box.height());
    // The dot: a segment of only 0.005 of the height, which the round caps of the stroking pen
    // turn into a disc.
    path.moveTo(box.center().x(), box.top() + 0.77 * box.height());
    path.lineTo(box.center().x(), box.top() + 0.775 * box.height());
    return path;
}

// The symbols of the drawn menu bar in setup's last step.
void drawIndicator(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color, double stroke) {
    const double side = box.width();
    outlined(painter, color, stroke);
    // The speaker and the wifi symbol return from their own branches; what follows them is the
    // battery.
    if (symbol == Symbol::speakerWave2Fill) {
        QPainterPath speaker;
        speaker.moveTo(box.left() + 0.08 * side, box.top() + 0.38 * side);
        speaker.lineTo(box.left() + 0.25 * side, box.top() + 0.38 * side);
        speaker.lineTo(box.left() + 0.45 * side, box.top() + 0.18 * side);
        speaker.lineTo(box.left() + 0.45 * side, box.top() + 0.82 * side);
        speaker.lineTo(box.left() + 0.25 * side, box.top() + 0.62 * side);
        speaker.lineTo(box.left() + 0.08 * side, box.top() + 0.62 * side);
        speaker.closeSubpath();
        painter.fillPath(speaker, color);
        // Two sound waves around the middle of the speaker's front edge. drawArc() counts in
        // sixteenths of a degree, so -45 * 16 and 90 * 16 make a quarter circle that faces right.
        for (const double reach : {0.22, 0.38})
            painter.drawArc(QRectF(box.left() + 0.45 * side - reach * side, box.center().y() - reach * side,
                                   2 * reach * side, 2 * reach * side),
                            -45 * 16, 90 * 16);
        return;
    }
    if (symbol == Symbol::wifi) {
        const QPointF base(box.center().x(), box.top() + 0.82 * side);
        // Three quarter circles around the dot at the bottom, from 45 to 135 degrees, so they face
        // up. Their radii grow by 0.23 of the side each time, which keeps the gaps even.
        for (const double reach : {0.25, 0.48, 0.71})
            painter.drawArc(
                QRectF(base.x() - reach * side, base.y() - reach * side, 2 * reach * side, 2 * reach * side),
                45 * 16, 90 * 16);
        filled(painter, color);
        painter.drawEllipse(base, stroke, stroke);
        return;
    }
    const QRectF body(box.left() + 0.04 * side, box.top() + 0.28 * side, 0.82 * side, 0.44 * side);
    painter.drawRoundedRect(body, 0.1 * side, 0.1 * side);
    filled(painter, color);
    // The charge, set in by two strokes. The outline itself reaches half a stroke inwards, so a
    // gap of one and a half strokes shows: with a side of 28 the stroke is 2, the inset 4 and the
    // gap 3.
    painter.drawRoundedRect(body.adjusted(2 * stroke, 2 * stroke, -2 * stroke, -2 * stroke), 0.04 * side,
                            0.04 * side);
    painter.drawRect(
        QRectF(body.right() + stroke, body.center().y() - 0.08 * side, 0.06 * side, 0.16 * side));
}

// A bell with a flared rim, its knob on top and its clapper below.
void drawBell(QPainter& painter, const QRectF& box, const QColor& color) {
    const double side = box.width();
    const Shares at{box};
    filled(painter, color);
    QPainterPath bell;
    bell.moveTo(at(0.22, 0.68));
    bell.lineTo(at(0.26, 0.44));
    bell.cubicTo(at(0.26, 0.26), at(0.37, 0.17), at(0.5, 0.17));
    bell.cubicTo(at(0.63, 0.17), at(0.74, 0.26), at(0.74, 0.44));
    bell.lineTo(at(0.78, 0.68));
    bell.lineTo(at(0.88, 0.76));
    bell.lineTo(at(0.12, 0.76));
    bell.closeSubpath();
    bell.addEllipse(at(0.5, 0.13), 0.06 * side, 0.06 * side);
    painter.drawPath(bell.simplified());
    // The clapper's top is at 0.85 - 0.08 = 0.77 of the side, just under the rim at 0.76, so a
    // thin gap keeps the two apart.
    painter.drawEllipse(at(0.5, 0.85), 0.08 * side, 0.08 * side);
}

// A keyboard with its keys cut out, and an eye on a badge at its lower right.
void drawWatchedKeyboard(QPainter& painter, const QRectF& box, const QColor& color, double stroke) {
    const double side = box.width();
    const Shares at{box};
    filled(painter, color);
    painter.drawRoundedRect(QRectF(at(0.02, 0.2), at(0.86, 0.7)), 0.08 * side, 0.08 * side);
    QPainterPath keys;
    for (int row = 0; row < 2; ++row)
        for (int key = 0; key < 5; ++key) {
            // Two rows of five keys; their centres run from 0.14 to 0.14 + 4 * 0.145 = 0.72
            // across. Each is a tiny segment, since its round caps give a dot as wide as the pen.
            const QPointF centre = at(0.14 + key * 0.145, 0.33 + row * 0.12);
            keys.moveTo(centre);
            keys.lineTo(centre + QPointF(0.001 * side, 0));
        }
    // The space bar, one long stroke below the rows, cut out together with them.
    keys.moveTo(at(0.26, 0.58));
    keys.lineTo(at(0.62, 0.58));
    cutOut(painter, keys, stroke * 1.1);
    // The badge: a gap around it, then the eye with its pupil cut out.
    const QPointF centre = at(0.76, 0.74);
    // Has to come after the keyboard and before the eye, because it erases everything in the disc.
    // The eye reaches 0.22 from the centre and the disc 0.26, which leaves 0.04 of the side clear
    // at its corners.
    clearDisc(painter, centre, 0.26 * side);
    QPainterPath eye;
    eye.moveTo(centre - QPointF(0.22 * side, 0));
    // A quadratic curve rises only half way to its control point, so the offset of 0.2 gives a lid
    // 0.1 high, and the whole eye is 0.44 wide and 0.2 high.
    eye.quadTo(centre - QPointF(0, 0.2 * side), centre + QPointF(0.22 * side, 0));
    eye.quadTo(centre + QPointF(0, 0.2 * side), centre - QPointF(0.22 * side, 0));
    painter.drawPath(eye);
    clearDisc(painter, centre, 0.05 * side);
}

// A letter with its flap cut out.
void drawEnvelope(QPainter& painter, const QRectF& box, const QColor& color, double stroke) {
    const double side = box.width();
    const QRectF body(box.left() + 0.06 * side, box.top() + 0.2 * side, 0.88 * side, 0.6 * side);
    filled(painter, color);
    painter.drawRoundedRect(body, 0.1 * side, 0.1 * side);
    QPainterPath flap;
    // The fold starts a little inside the upper corners and meets in the middle, 0.36 of the side
    // below the top. With a side of 50 the letter is 44 by 30 and the tip of the fold lies 18
    // down.
    flap.moveTo(body.topLeft() + QPointF(0.08 * side, 0.08 * side));
    flap.lineTo(body.center().x(), body.top() + 0.36 * side);
    flap.lineTo(body.topRight() + QPointF(-0.08 * side, 0.08 * side));
    cutOut(painter, flap, stroke);
}

// An in-tray: a box whose top edge dips in the middle.
void drawTray(QPainter& painter, const QRectF& box, const QColor& color) {
    const Shares at{box};
    QPainterPath tray;
    tray.moveTo(at(0.06, 0.5));
    tray.lineTo(at(0.33, 0.5));
    tray.quadTo(at(0.5, 0.68), at(0.67, 0.5));
    tray.lineTo(at(0.94, 0.5));
    tray.lineTo(at(0.94, 0.78));
    tray.quadTo(at(0.94, 0.86), at(0.86, 0.86));
    tray.lineTo(at(0.14, 0.86));
    tray.quadTo(at(0.06, 0.86), at(0.06, 0.78));
    tray.closeSubpath();
    // A second closed shape above the tray, with a dip of its own. At the sides its lower edge at
    // 0.44 stays 0.06 above the tray's at 0.5; in the middle the curves reach 0.50 and 0.59, so
    // the gap never closes.
    tray.moveTo(at(0.1, 0.44));
    tray.lineTo(at(0.22, 0.16));
    tray.lineTo(at(0.78, 0.16));
    tray.lineTo(at(0.9, 0.44));
    tray.lineTo(at(0.62, 0.44));
    tray.quadTo(at(0.5, 0.56), at(0.38, 0.44));
    tray.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(tray, color);
}

// An eye, struck through; a gap on either side of the stroke keeps it apart from the eye.
void drawEyeSlash(QPainter& painter, const QRectF& box, const QColor& color, double stroke) {
    const double side = box.width();
    const Shares at{box};
    QPainterPath eye;
    eye.moveTo(at(0.06, 0.5));
    eye.quadTo(at(0.5, 0.05), at(0.94, 0.5));
    eye.quadTo(at(0.5, 0.95), at(0.06, 0.5));
    outlined(painter, color, stroke);
    painter.drawPath(eye);
    filled(painter, color);
    painter.drawEllipse(at(0.5, 0.5), 0.13 * side, 0.13 * side);
    QPainterPath slash;
    slash.moveTo(at(0.16, 0.1));
    slash.lineTo(at(0.84, 0.9));
    // Clears a band three strokes wide through the finished eye, then draws one stroke along its
    // middle, which leaves one stroke of gap on either side. With a stroke of 2 the band is 6 and
    // each gap 2. In the other order the band would erase the line.
    cutOut(painter, slash, stroke * 3);
    painter.strokePath(slash, line(color, stroke));
}

// A windscreen with a wiper standing on its lower edge, and the arc the wiper sweeps.
void drawWindshieldWiper(QPainter& painter, const QRectF& box, const QColor& color, double stroke) {
    const double side = box.width();
    const Shares at{box};
    QPainterPath glass;
    glass.moveTo(at(0.08, 0.22));
    glass.quadTo(at(0.5, 0.1), at(0.92, 0.22));
    glass.lineTo(at(0.82, 0.84));
    glass.quadTo(at(0.5, 0.9), at(0.18, 0.84));
    glass.closeSubpath();
    outlined(painter, color, stroke);
    painter.drawPath(glass);
    const QPointF pivot = at(0.5, 0.8);
    painter.drawLine(pivot, at(0.28, 0.36));
    const double reach = 0.46 * side;
    QPainterPath sweep;
    // The negative sweep runs clockwise, from 150 to 110 degrees around the pivot. The wiper
    // points at about 117 degrees and is slightly longer than the arc's radius, so it crosses the
    // arc near its right end.
    sweep.arcMoveTo(QRectF(pivot - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)), 150);
    sweep.arcTo(QRectF(pivot - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)), 150, -40);
    painter.drawPath(sweep);
    filled(painter, color);
    painter.drawEllipse(pivot, stroke, stroke);
}

// The arrow pointer, filled, tip at the upper left.
void drawArrow(QPainter& painter, const QRectF& box, const QColor& color) {
    const double side = box.width();
    const Shares at{box};
    QPainterPath arrow;
    arrow.moveTo(at(0.26, 0.08));
    arrow.lineTo(at(0.26, 0.82));
    arrow.lineTo(at(0.43, 0.66));
    arrow.lineTo(at(0.55, 0.93));
    arrow.lineTo(at(0.66, 0.88));
    arrow.lineTo(at(0.54, 0.62));
    arrow.lineTo(at(0.77, 0.62));
    arrow.closeSubpath();
    // An outline in the fill's own colour rounds the corners and thickens the shape by half the
    // pen: a side of 32 gives a pen of 2 and one more unit all round. The lower limit of 1 keeps
    // small arrows from thinning out.
    painter.setPen(QPen(color, std::max(1.0, side / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    painter.drawPath(arrow);
}

void drawInto(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color) {
    // The largest square that fits, centred: a rectangle of 40 by 20 gives a side of 20 and a box
    // that starts 10 from the left. The routines below rely on the box being square.
    const double side = std::min(rect.width(), rect.height());
    const QRectF box(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    // Line width grows with the symbol but never falls below 1: a side of 44 gives 4, a side of 8
    // still gives 1. Finer symbols are given a fourteenth of the side instead.
    const double stroke = std::max(1.0, side / 11);
    switch (symbol) {
    case Symbol::sliderVertical3:
    case Symbol::squareGrid2x2:
    case Symbol::rectanglePortraitRotate:
    case Symbol::clock:
    case Symbol::timer:
    case Symbol::gear:
        drawToolbarSymbol(painter, symbol, box, color);
        return;
    case Symbol::speakerWave2Fill:
    case Symbol::wifi:
    case Symbol::battery100:
        drawIndicator(painter, symbol, box, color, std::max(1.0, side / 14));
        return;
    case Symbol::plusCircleDashed: {
        QPen dashed = line(color, stroke);
        // Dashes are measured in pen widths, so the pattern scales with the symbol. With a stroke
        // of 2 they are 3 long and 4 apart, and the round caps take 2 of that gap.
        dashed.setDashPattern({1.5, 2.0});
        painter.setPen(dashed);
        // Set in by a whole stroke; half of the line lies outside the ellipse, so its outer edge
        // stays half a stroke within the box.
        painter.drawEllipse(box.adjusted(stroke, stroke, -stroke, -stroke));
        painter.setPen(line(color, stroke));
        painter.drawLine(box.center() - QPointF(0.2 * side, 0), box.center() + QPointF(0.2 * side, 0));
        painter.drawLine(box.center() - QPointF(0, 0.2 * side), box.center() + QPointF(0, 0.2 * side));
        return;
    }
    case Symbol::questionmarkCircle: {
        painter.setPen(line(color, stroke));
        painter.drawEllipse(box.adjusted(stroke, stroke, -stroke, -stroke));
        QFont font;
        // A pixel size must be above zero, which rounding would break for a side below one; a side
        // of 40 gives 25.
        font.setPixelSize(qMax(1, qRound(side * 0.62)));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
        return;
    }
    case Symbol::checkmarkCircleFill:
        filled(painter, color);
        painter.drawEllipse(box.adjusted(0.04 * side, 0.04 * side, -0.04 * side, -0.04 * side));
        cutOut(painter, checkmark(box), stroke * 1.3);
        return;
    case Symbol::exclamationmarkTriangleFill: {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top() + 0.08 * side);
        triangle.lineTo(box.right() - 0.04 * side, box.bottom() - 0.1 * side);
        triangle.lineTo(box.left() + 0.04 * side, box.bottom() - 0.1 * side);
        triangle.closeSubpath();
        // The outline in the same colour is there for its round joins, which soften the triangle's
        // three points.
        painter.setPen(line(color, stroke));
        painter.setBrush(color);
        painter.drawPath(triangle);
        cutOut(painter, exclamationMark(box), stroke * 1.3);
        return;
    }
    case Symbol::bellFill:
        drawBell(painter, box, color);
        return;
    case Symbol::envelopeFill:
        drawEnvelope(painter, box, color, stroke);
        return;
    case Symbol::trayFill:
        drawTray(painter, box, color);
        return;
    case Symbol::infoCircle: {
        outlined(painter, color, stroke);
        painter.drawEllipse(box.adjusted(stroke, stroke, -stroke, -stroke));
        painter.drawLine(box.center() + QPointF(0, -0.02 * side), box.center() + QPointF(0, 0.24 * side));
        filled(painter, color);
        painter.drawEllipse(box.center() + QPointF(0, -0.2 * side), stroke * 0.75, stroke * 0.75);
        return;
    }
    case Symbol::keyboardBadgeEyeFill:
        drawWatchedKeyboard(painter, box, color, stroke);
        return;
    case Symbol::eyeSlash:
        drawEyeSlash(painter, box, color, std::max(1.0, side / 14));
        return;
    case Symbol::windshieldFrontAndWiper:
        drawWindshieldWiper(painter, box, color, std::max(1.0, side / 14));
        return;
    case Symbol::cursorarrow:
        drawArrow(painter, box, color);
        return;
    case Symbol::magnifyingGlass: {
        const QRectF lens(box.left() + 0.12 * side, box.top() + 0.12 * side, 0.56 * side, 0.56 * side);
        painter.setPen(line(color, stroke));
        painter.drawEllipse(lens);
        // 0.2 across and 0.2 down is about 0.283 from the centre of the lens, whose radius is
        // 0.28, so the handle begins right on the ring and leaves the glass empty.
        painter.drawLine(lens.center() + QPointF(0.2 * side, 0.2 * side),
                         box.bottomRight() - QPointF(0.12 * side, 0.12 * side));
        return;
    }
    case Symbol::xmarkCircleFill: {
        filled(painter, color);
        painter.drawEllipse(box.adjusted(0.06 * side, 0.06 * side, -0.06 * side, -0.06 * side));
        QPainterPath cross;
        // Distance of the cross's ends from the corners of the box, so each arm spans the middle
        // from 0.34 to 0.66 of the side.
        const double a = 0.34 * side;
        cross.moveTo(box.topLeft() + QPointF(a, a));
        cross.lineTo(box.bottomRight() - QPointF(a, a));
        cross.moveTo(box.topRight() + QPointF(-a, a));
        cross.lineTo(box.bottomLeft() + QPointF(a, -a));
        cutOut(painter, cross, stroke * 1.2);
        return;
    }
    case Symbol::checkmarkSquareFill:
        filled(painter, color);
        painter.drawPath(roundedSquare(box, 0.08 * side));
        cutOut(painter, checkmark(box), stroke * 1.4);
        return;
    case Symbol::square:
        outlined(painter, color, stroke);
        // Half the stroke is added to the inset because the line straddles the path. Its outer
        // edge thus falls at 0.08 of the side, the same as the filled square with the checkmark,
        // and switching between the two does not change the size.
        painter.drawPath(roundedSquare(box, 0.08 * side + stroke / 2));
        return;
    case Symbol::appFill:
        filled(painter, color);
        painter.drawPath(roundedSquare(box, 0.04 * side));
        return;
    case Symbol::appBadgeCheckmark: {
        outlined(painter, color, stroke);
        // The app's outline takes 0.86 of the box from the upper left, so the badge can stick out
        // at the lower right. With a side of 40 that area is 34.4 wide and the badge covers 20 to
        // 40.
        painter.drawPath(roundedSquare(QRectF(box.topLeft(), box.size() * 0.86), 0.04 * side + stroke / 2));
        const QRectF badge(box.left() + 0.5 * side, box.top() + 0.5 * side, 0.5 * side, 0.5 * side);
        filled(painter, color);
        painter.drawEllipse(badge);
        cutOut(painter, checkmark(badge), stroke);
        return;
    }
    }
}

} // namespace

void SymbolIcon::draw(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color) {
    // Cut-outs clear pixels, so the symbol is drawn on a layer of its own first.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The layer is sized in device pixels to stay sharp: 20 by 20 at a ratio of 1.5 makes 30 by
    // 30. At least one pixel each way, since an image without size cannot be painted on.
    const QSize pixels = (rect.size() * dpr).toSize().expandedTo(QSize(1, 1));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is used as a source below.
        QPainter canvas(&layer);
        canvas.setRenderHint(QPainter::Antialiasing);
        // Drawn from the layer's own origin in logical units, which the device pixel ratio set
        // above maps to pixels; the position of rect comes in only with drawImage().
        drawInto(canvas, symbol, QRectF(QPointF(), rect.size()), color);
    }
    painter.drawImage(rect, layer);
}
