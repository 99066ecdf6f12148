#include "ui/RoundedBox.h"

#include "ui/Look.h"

#include <QPainter>

RoundedBox::RoundedBox(qreal radius, qreal fillOpacity, QWidget* parent)
    : QWidget(parent)
    , radius(radius)
    , fillOpacity(fillOpacity) {}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Look::fillRounded(painter, shape, radius,
                      Look::withAlpha(Look::controlBackground(palette()), fillOpacity));
    if (outline <= 0) return;
    painter.setPen(QPen(Look::withAlpha(Look::primary(palette()), outline), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, radius, radius);
}
