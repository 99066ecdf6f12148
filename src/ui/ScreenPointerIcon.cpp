/*
 * Paints a rounded screen outline with an arrow in its middle, both in one colour. paintEvent
 * takes that colour from the palette anew at each paint and passes it to the static draw, which
 * needs no widget.
 */
#include "ui/ScreenPointerIcon.h"

#include "ui/SymbolIcon.h"

#include <QPainter>
#include <cmath>

ScreenPointerIcon::ScreenPointerIcon(Look::PaletteColour tint, QWidget* parent)
    : QWidget(parent)
    , tintColour(tint) {
    setFixedSize(int(std::ceil(screenWidth)), int(std::ceil(screenHeight)));
}

void ScreenPointerIcon::draw(QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF screen(rect.center() - QPointF(screenWidth / 2, screenHeight / 2),
                        QSizeF(screenWidth, screenHeight));
    // The stroke lies inside the screen's outline, as a stroked shape's border does.
    const qreal inset = strokeWidth / 2;
    painter.setPen(QPen(color, strokeWidth));
    painter.setBrush(Qt::NoBrush);
    // The path runs along the middle of the stroke, so its radius shrinks by the same inset: 4 -
    // 0.75 = 3.25, which keeps the stroke's outer edge at radius 4.
    painter.drawRoundedRect(screen.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                            cornerRadius - inset);
    SymbolIcon::draw(
        painter, SymbolIcon::Symbol::cursorarrow,
        QRectF(rect.center() - QPointF(arrowSide / 2, arrowSide / 2), QSizeF(arrowSide, arrowSide)), color);
    painter.restore();
}

void ScreenPointerIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter, rect(), tint());
}
