/*
 * Paints a named line symbol into a new transparent pixmap. toolbarSymbol() sets up the scale and
 * a round pen, then hands the painter to one helper, which works in the 24-unit box whatever the
 * final size.
 */
#include "ui/ToolbarSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
// Every symbol is drawn in a 24 x 24 box.
void drawSliders(QPainter& p) {
    // Knob heights from left to right, y growing downward: the middle one, at 15, sits lowest.
    const qreal knobs[] = {8, 15, 11};
    for (int i = 0; i < 3; ++i) {
        const qreal x = 6 + i * 6;
        p.drawLine(QPointF(x, 3), QPointF(x, 21));
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(x, knobs[i]), 2.2, 2.2);
        // Back to no fill, so that only the knobs are solid.
        p.setBrush(Qt::NoBrush);
    }
}

void drawGrid(QPainter& p) {
    // Squares start at 3.5 and 13 and are 7.5 wide, leaving a gap of 2.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            p.drawRoundedRect(QRectF(3.5 + column * 9.5, 3.5 + row * 9.5, 7.5, 7.5), 1.5, 1.5);
}

void drawRotatedRectangle(QPainter& p) {
    p.drawRoundedRect(QRectF(7, 3, 10, 16), 1.5, 1.5);
    QPainterPath arrow;
    // Without this move arcTo() would first draw a line from the path's origin. The arc runs
    // counter-clockwise from 200 to 340 degrees, passing below the rectangle.
    arrow.arcMoveTo(QRectF(3, 5, 18, 18), 200);
    arrow.arcTo(QRectF(3, 5, 18, 18), 200, 140);
    p.drawPath(arrow);
}

void drawClock(QPainter& p) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
    p.drawLine(QPointF(12, 12), QPointF(16, 14));
}

void drawTimer(QPainter& p) {
    p.drawEllipse(QPointF(12, 13.5), 8, 8);
    p.drawLine(QPointF(10, 3), QPointF(14, 3));
    p.drawLine(QPointF(12, 3), QPointF(12, 5.5));
    p.drawLine(QPointF(12, 13.5), QPointF(15.5, 10));
}

void drawGear(QPainter& p) {
    for (int i = 0; i < 8; ++i) {
        const qreal angle = qDegreesToRadians(i * 45.0);
        // Each tooth runs from radius 7 to 10: for i = 2 from (12, 19) down to (12, 22).
        p.drawLine(QPointF(12 + 7 * qCos(angle), 12 + 7 * qSin(angle)),
                   QPointF(12 + 10 * qCos(angle), 12 + 10 * qSin(angle)));
    }
    p.drawEllipse(QPointF(12, 12), 7, 7);
    p.drawEllipse(QPointF(12, 12), 2.8, 2.8);
}
} // namespace

QPixmap toolbarSymbol(const QString& name, const QColor& colour, int size, qreal devicePixelRatio) {
    // Size 24 at ratio 2 makes 48 x 48 real pixels, while the painter still works in 24 units.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // An unknown name matches no branch and leaves the pixmap fully transparent.
    if (name == QLatin1String("slider.vertical.3"))
        drawSliders(p);
    else if (name == QLatin1String("square.grid.2x2"))
        drawGrid(p);
    else if (name == QLatin1String("rectangle.portrait.rotate"))
        drawRotatedRectangle(p);
    else if (name == QLatin1String("clock"))
        drawClock(p);
    else if (name == QLatin1String("timer"))
        drawTimer(p);
    else if (name == QLatin1String("gear"))
        drawGear(p);
    return pixmap;
}
