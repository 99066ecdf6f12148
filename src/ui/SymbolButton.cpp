/*
 * Paints the whole button itself, without the style's help: hover background, focus ring, then the
 * symbol on top. Each paint works from the widget's state at that moment.
 */
#include "ui/SymbolButton.h"

#include "ui/Look.h"

#include <QPainter>

namespace {
// Space on each side of the symbol: a side of 16 gives a size hint of 22 by 22.
constexpr int margin = 3;
}

SymbolButton::SymbolButton(SymbolIcon::Symbol symbol, int side, QWidget* parent)
    : QToolButton(parent)
    , symbol(symbol)
    , side(side) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // Has the button repainted when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
}

QSize SymbolButton::sizeHint() const {
    return {side + 2 * margin, side + 2 * margin};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && underMouse())
        Look::fillRounded(painter, rect(), Look::rowRadius, Look::withAlpha(Look::secondary(palette()), 0.2));
    // Only a button that takes the keyboard focus gets it; the ring shows where it is.
    if (hasFocus()) {
        painter.setPen(QPen(Look::accent(palette()), 1));
        // Moved in by half the pen's width, so the line is not cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Look::rowRadius,
                                Look::rowRadius);
    }
    const QColor colour = Look::secondary(palette());
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    SymbolIcon::draw(painter, symbol, area, isEnabled() ? colour : Look::withAlpha(colour, 0.5));
}
