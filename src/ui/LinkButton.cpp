/*
 * Draws a push button as bare link text without the style's help, so the size hint and the
 * painting must use the same margin and mnemonic flag.
 */
#include "ui/LinkButton.h"

#include "ui/Look.h"

#include <QPainter>

namespace {
constexpr int focusMargin = 2;
}

LinkButton::LinkButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent) {
    setFlat(true);
    // In a dialog, Enter would otherwise press this button while it has the focus.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
}

QSize LinkButton::sizeHint() const {
    return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(2 * focusMargin, 2 * focusMargin);
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor link = palette().color(QPalette::Link);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Look::accent(palette()), 1));
        // Half a pixel in, the 1-wide ring stays whole inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    painter.setPen(isDown() ? link.darker(130) : link);
    painter.drawText(rect().adjusted(focusMargin, focusMargin, -focusMargin, -focusMargin),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}
