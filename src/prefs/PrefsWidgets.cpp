/*
 * Builds two small widgets for the settings panes: a sunken horizontal line, and a flat button
 * whose icon is painted here.
 */
#include "prefs/PrefsWidgets.h"

#include <QFrame>
#include <QPainter>
#include <QToolButton>

namespace {
QIcon questionMarkIcon(const QColor& colour) {
    QPixmap pixmap(32, 32);
    // A new pixmap holds undefined pixels, so it is cleared before the painter opens on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.5));
    // The pen straddles the edge, so the ring spans 3 - 1.25 = 1.75 to 29 + 1.25 = 30.25, inside
    // the 32 pixels.
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    QFont font;
    font.setPixelSize(19);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pixmap);
}
} // namespace

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QToolButton* helpButton(const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The parent must not be null: its palette gives the colour, read once here.
    button->setIcon(questionMarkIcon(parent->palette().color(QPalette::PlaceholderText)));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(toolTip);
    button->setAccessibleName(QStringLiteral("Help"));
    button->setAccessibleDescription(toolTip);
    return button;
}
