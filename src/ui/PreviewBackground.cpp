/*
 * Paints rounded backdrops with whatever painter the caller hands in. Both drawing functions build
 * their shape with the same path helper, fill it antialiased, and put the painter's state back
 * before returning. The sky blue comes from one function, so the framed surface and the solid blue
 * fill cannot drift apart.
 */
#include "ui/PreviewBackground.h"

#include "ui/Look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
QPainterPath rounded(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QBrush gradient(const QRectF& rect, QColor from, QColor to) {
    // The ends are the rectangle's own corners, so the blend follows its place and size: the
    // centre of a 200 by 100 rectangle gets an even mix of both colours.
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    return fill;
}
} // namespace

QColor PreviewBackground::skyBlue() {
    return QColor(84, 171, 214);
}

QColor PreviewBackground::secondaryInk() {
    return QColor(0, 0, 0, 184);
}

void PreviewBackground::drawSurface(QPainter& painter, const QRectF& rect, qreal cornerRadius,
                                    qreal strokeOpacity, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, cornerRadius), skyBlue());
    // The line is centred on the edge; half of it lies outside and is cut where the caller clips.
    QPen frame(Look::withAlpha(Look::primary(palette), strokeOpacity), 1, Qt::SolidLine, Qt::FlatCap,
               Qt::MiterJoin);
    painter.setPen(frame);
    // drawPath also fills with the current brush, so one left set by the caller would cover the
    // blue.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(rect, cornerRadius));
    painter.restore();
}

void PreviewBackground::draw(QPainter& painter, Fill fill, const QRectF& rect, qreal cornerRadius) {
    // A value outside the four cases leaves this brush empty, and nothing is painted.
    QBrush brush;
    switch (fill) {
    case Fill::blueSolid:
        brush = skyBlue();
        break;
    case Fill::purpleGradient:
        brush = gradient(rect, QColor(139, 92, 246), QColor(99, 102, 241));
        break;
    case Fill::orangeGradient:
        brush = gradient(rect, QColor(249, 115, 22), QColor(236, 72, 153));
        break;
    case Fill::greenSolid:
        brush = QColor(20, 184, 166);
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, cornerRadius), brush);
    painter.restore();
}
