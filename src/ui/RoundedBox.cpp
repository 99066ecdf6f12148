/*
 * Paints its whole area as one rounded rectangle, reading the background colour from the palette
 * at each paint, so a palette change shows at the next one.
 */
#include "ui/RoundedBox.h"

#include "ui/Look.h"

#include <QPainter>

RoundedBox::RoundedBox(qreal radius, qreal fillOpacity, QWidget* parent)
    : QWidget(parent)
    , radius(radius)
    , fillOpacity(fillOpacity) {}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Look::fillRounded(painter, rect(), radius,
                      Look::withAlpha(Look::controlBackground(palette()), fillOpacity));
}
