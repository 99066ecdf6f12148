/*
 * Draws a large toolbar button and tells accessibility clients when its selection changes. A click
 * does not select the button here: whoever handles the click has to call setSelected(). The size
 * hint, the ground, the symbol and the title are all worked out from the same scaled constants, so
 * a changed constant moves them together. The mouse handlers only switch the pressed look and
 * leave the clicking to QAbstractButton.
 */
#include "ui/ToolbarItemView.h"

#include "ui/Look.h"
#include "ui/ToolbarItemViewAccessible.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal iconSide = ToolbarItemView::iconBaseSize * ToolbarItemView::sizeScale;
// 42.5 for the symbol plus 5 of padding on each side gives 52.5.
constexpr qreal iconBox = iconSide + 2 * ToolbarItemView::iconPadding * ToolbarItemView::sizeScale;
constexpr qreal frameHeight = ToolbarItemView::itemBaseHeight * ToolbarItemView::sizeScale;
// Around the grey ground: beside it, and above and below it.
constexpr int sideMargin = 5 + 2, verticalMargin = 2;
constexpr qreal titleGap = 4;
// The ground reaches a little beyond a title wider than the symbol.
constexpr int titleRoom = 12;
} // namespace

const QColor ToolbarItemView::selectedColor = QColor::fromRgbF(52 / 255.0, 120 / 255.0, 246 / 255.0);

ToolbarItemView::ToolbarItemView(const QString& title, SymbolIcon::Symbol symbol, QWidget* parent)
    : QAbstractButton(parent)
    , symbol(symbol) {
    // Done before the name is set, as that can already make Qt look up this button's accessible
    // interface.
    ToolbarItemViewAccessible::installFactory();
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    QFont font = this->font();
    font.setPixelSize(qRound(textBaseSize * sizeScale));
    setFont(font);
}

void ToolbarItemView::setSelected(bool value) {
    if (selected == value) return;
    selected = value;
    update();
    QAccessible::State changed;
    // The set bit says which state changed, not its new value; a client reads that from the
    // interface, so selected must be updated before this event goes out.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize ToolbarItemView::sizeHint() const {
    // A title 60 wide asks for 72 and beats the symbol's 52.5; with the margins the button is 86
    // wide.
    const qreal content = std::max(iconBox, qreal(fontMetrics().horizontalAdvance(text()) + titleRoom));
    return {qCeil(content) + 2 * sideMargin, qCeil(frameHeight) + 2 * verticalMargin};
}

QRectF ToolbarItemView::frame() const {
    return QRectF(rect()).adjusted(sideMargin, verticalMargin, -sideMargin, -verticalMargin);
}

QRectF ToolbarItemView::symbolRect() const {
    const QRectF ground = frame();
    const qreal content = iconBox + titleGap + fontMetrics().height();
    // Symbol box, gap and title are centred as one block; the last term steps over the box's top
    // padding to the symbol itself.
    const qreal top = ground.center().y() - content / 2 + (iconBox - iconSide) / 2;
    return {ground.center().x() - iconSide / 2, top, iconSide, iconSide};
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
    // Cleared before the base call, which emits clicked(), so a handler finds the button no longer
    // pressed.
    isPressing = false;
    update();
    QAbstractButton::mouseReleaseEvent(event);
}

void ToolbarItemView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ground = frame();
    if (isPressing) {
        painter.setOpacity(0.75);
        // Scaling works about the origin, so the ground's centre is moved there and back;
        // otherwise the button would also slide toward its top left corner.
        painter.translate(ground.center());
        painter.scale(0.95, 0.95);
        painter.translate(-ground.center());
    }
    if (selected) Look::fillRounded(painter, ground, 6, QColor::fromRgbF(0.5, 0.5, 0.5, 0.2));
    if (hasFocus()) {
        painter.setPen(QPen(Look::accent(palette()), 1.5));
        painter.drawRoundedRect(ground.adjusted(1, 1, -1, -1), 6, 6);
    }
    // Unselected buttons take the window's text colour so they read on light and dark themes alike.
    const QColor colour = selected ? selectedColor : Look::primary(palette());
    const QRectF icon = symbolRect();
    SymbolIcon::draw(painter, symbol, icon, colour);
    // Steps over the padding below the symbol, then the gap, mirroring the sum in symbolRect().
    const qreal titleTop = icon.bottom() + (iconBox - iconSide) / 2 + titleGap;
    painter.setPen(colour);
    painter.drawText(QRectF(ground.left(), titleTop, ground.width(), fontMetrics().height()), Qt::AlignCenter,
                     text());
}
