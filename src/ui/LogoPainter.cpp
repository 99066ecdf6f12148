/*
 * Draws the logo in fixed design units: paint maps the 256-unit square onto the target, then lays
 * down tile, arrow and strokes, each over the last. pixmap sizes a transparent picture for the
 * screen and has paint fill it. The painter handed in gets its state back afterwards.
 */
#include "ui/LogoPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {
// The drawing is laid out on a 256-unit square.
constexpr double logoDesignSize = 256;
const QColor tileTop(29, 40, 59);
const QColor tileBottom(16, 23, 43);
const QColor strokeGreen(52, 211, 153);
const QColor arrowFill(250, 250, 250);
const QColor arrowOutline(20, 20, 20);
constexpr double arrowOutlineWidth =
    24; // 12 units each side of the arrow's edge; the fill covers the inner half

void paintTile(QPainter& painter) {
    QLinearGradient gradient(0, 10, 0, 246);
    gradient.setColorAt(0, tileTop);
    gradient.setColorAt(1, tileBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(10.2, 10.2, 235.6, 235.6), 52, 52);
}

void paintArrow(QPainter& painter) {
    const QPolygonF arrow{{110.5, 69.5},  {180.5, 136.5}, {149.5, 140.5}, {170.5, 187.5},
                          {161.5, 192.5}, {137, 141},     {110.5, 164.7}};
    painter.setPen(QPen(arrowOutline, arrowOutlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(arrowFill);
    painter.drawPolygon(arrow);
    // The second pass has no pen and covers the outline's inner half, so the arrow keeps its full
    // shape.
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(arrow);
}

// The middle stroke runs onto the arrow's outline.
void paintStrokes(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(strokeGreen);
    for (const QRectF& bar :
         {QRectF(42.5, 95.5, 55, 18), QRectF(54.5, 126.5, 47, 18), QRectF(42.5, 157.5, 48, 18)})
        painter.drawRoundedRect(bar, 9, 9);
}
} // namespace

void LogoPainter::paint(QPainter& painter, const QRectF& target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / logoDesignSize, target.height() / logoDesignSize);
    // The order counts: the middle stroke ends at 101.5, over the arrow's outline, which reaches
    // left to 98.5 (110.5 less 12).
    paintTile(painter);
    paintArrow(painter);
    paintStrokes(painter);
    painter.restore();
}

QPixmap LogoPainter::pixmap(int size, qreal devicePixelRatio) {
    // Rounded up so that no edge is cut: 33 at a ratio of 1.25 is 41.25, so 42 pixels.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    QPixmap picture(pixels, pixels);
    // Set before painting begins, so the painter counts in units of size and not in pixels.
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, QRectF(0, 0, size, size));
    return picture;
}
