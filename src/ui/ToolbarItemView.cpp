#include "ui/ToolbarItemView.h"

#include "ui/ToolbarSymbol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal sizeScale = 1.25;
constexpr qreal iconBaseSize = 34, textBaseSize = 13, itemBaseHeight = 60, iconPadding = 4;
constexpr int sideMargin = 5, verticalMargin = 2;
} // namespace

const QColor ToolbarItemView::selectedColor = QColor::fromRgbF(52 / 255.0, 120 / 255.0, 246 / 255.0);

ToolbarItemView::ToolbarItemView(const QString& title, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent)
    , symbol(symbol) {
    setText(title);
    setAccessibleName(title);
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    QFont font = this->font();
    font.setPixelSize(qRound(textBaseSize * sizeScale));
    setFont(font);
}

void ToolbarItemView::setSelected(bool value) {
    if (selected == value) return;
    selected = value;
    update();
}

QSize ToolbarItemView::sizeHint() const {
    const int icon = qRound((iconBaseSize + 2 * iconPadding) * sizeScale);
    const int textWidth = fontMetrics().horizontalAdvance(text()) + 12;
    return {qMax(icon, textWidth) + 2 * sideMargin, qRound(itemBaseHeight * sizeScale) + 2 * verticalMargin};
}

bool ToolbarItemView::hitButton(const QPoint&) const {
    // Released anywhere, a press still counts.
    return true;
}

void ToolbarItemView::mousePressEvent(QMouseEvent* event) {
    isPressing = true;
    update();
    QAbstractButton::mousePressEvent(event);
}

void ToolbarItemView::mouseReleaseEvent(QMouseEvent* event) {
    isPressing = false;
    update();
    QAbstractButton::mouseReleaseEvent(event);
}

void ToolbarItemView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(sideMargin, verticalMargin, -sideMargin, -verticalMargin);
    if (isPressing) {
        painter.setOpacity(0.75);
        painter.translate(frame.center());
        painter.scale(0.95, 0.95);
        painter.translate(-frame.center());
    }
    if (selected)
        painter.fillPath(
            [&] {
                QPainterPath path;
                path.addRoundedRect(frame, 6, 6);
                return path;
            }(),
            QColor::fromRgbF(0.5, 0.5, 0.5, 0.2));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 6, 6);
    }
    // Unselected buttons take the window's text colour so they read on light and dark themes alike.
    const QColor colour = selected ? selectedColor : palette().color(QPalette::WindowText);
    const int iconSize = qRound(iconBaseSize * sizeScale * 0.8);
    const int textHeight = fontMetrics().height();
    const qreal top = frame.top() + (frame.height() - iconSize - 4 - textHeight) / 2;
    const QPixmap icon = toolbarSymbol(symbol, colour, iconSize, devicePixelRatioF());
    painter.drawPixmap(QPointF(frame.center().x() - iconSize / 2.0, top), icon);
    painter.setPen(colour);
    painter.drawText(QRectF(frame.left(), top + iconSize + 4, frame.width(), textHeight), Qt::AlignCenter,
                     text());
}
