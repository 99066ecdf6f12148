/*
 * Holds a symbol, a function that picks a colour from a palette, and an opacity, and passes them
 * to SymbolIcon::draw() at each paint.
 */
#include "ui/SymbolView.h"

#include "ui/Look.h"

#include <QPainter>

SymbolView::SymbolView(SymbolIcon::Symbol symbol, Look::PaletteColour colour, int side, QWidget* parent)
    : QWidget(parent)
    , symbol(symbol)
    , paletteColour(colour) {
    setFixedSize(side, side);
}

void SymbolView::setSymbol(SymbolIcon::Symbol newSymbol, Look::PaletteColour colour) {
    symbol = newSymbol;
    paletteColour = colour;
    // Only schedules the repaint, so several changes in a row are painted once.
    update();
}

void SymbolView::setOpacity(qreal newOpacity) {
    opacity = newOpacity;
    update();
}

QColor SymbolView::colour() const {
    return Look::withAlpha(paletteColour(palette()), opacity);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolIcon::draw(painter, symbol, rect(), colour());
}
