/*
 * Places columns in one row while their hinted widths and the gaps fit, and stacks them otherwise.
 * One width test decides both the height reported for a width and the placement, so the two agree.
 * The layout owns its items from the moment they are added until they are taken out, and either
 * change invalidates it.
 */
#include "ui/WrappingColumns.h"

#include <algorithm>

WrappingColumns::WrappingColumns(int spacing, QWidget* parent)
    : QLayout(parent) {
    setSpacing(spacing);
}

WrappingColumns::~WrappingColumns() {
    // QLayout leaves its items to the subclass; the loop ends when takeAt(0) gives null on the
    // empty list.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrappingColumns::addColumn(QLayout* column) {
    column->setContentsMargins(0, 0, 0, 0);
    // Makes this layout the column's parent, so that the column's widgets get the right parent
    // widget.
    addChildLayout(column);
    addItem(column);
}

void WrappingColumns::addItem(QLayoutItem* item) {
    items << item;
    invalidate();
}

QLayoutItem* WrappingColumns::takeAt(int index) {
    if (index < 0 || index >= items.size()) return nullptr;
    QLayoutItem* item = items.takeAt(index);
    invalidate();
    return item;
}

// Whether the columns stand side by side in that width within the margins.
bool WrappingColumns::sideBySide(int width) const {
    // One gap fewer than items, and none when empty. Columns 100 and 80 wide with spacing 10 need
    // 190, so a width of 189 stacks them.
    int needed = spacing() * int(std::max<qsizetype>(items.size() - 1, 0));
    for (const QLayoutItem* item : items)
        needed += item->sizeHint().width();
    return width >= needed;
}

int WrappingColumns::height(bool sideBySide) const {
    int height = 0;
    // Side by side the tallest column counts; stacked, heights 30 and 20 with spacing 10 give 60,
    // with no gap before the first.
    for (const QLayoutItem* item : items)
        height = sideBySide ? std::max(height, item->sizeHint().height())
                            : height + (height ? spacing() : 0) + item->sizeHint().height();
    const QMargins margins = contentsMargins();
    return height + margins.top() + margins.bottom();
}

int WrappingColumns::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return height(sideBySide(width - margins.left() - margins.right()));
}

QSize WrappingColumns::sizeHint() const {
    const QMargins margins = contentsMargins();
    int width = spacing() * int(std::max<qsizetype>(items.size() - 1, 0));
    for (const QLayoutItem* item : items)
        width += item->sizeHint().width();
    return {width + margins.left() + margins.right(), height(true)};
}

QSize WrappingColumns::minimumSize() const {
    const QMargins margins = contentsMargins();
    int widest = 0;
    for (const QLayoutItem* item : items)
        widest = std::max(widest, item->minimumSize().width());
    return {widest + margins.left() + margins.right(), height(true)};
}

void WrappingColumns::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool across = sideBySide(area.width());
    QPoint at = area.topLeft();
    for (QLayoutItem* item : items) {
        const QSize size = item->sizeHint();
        // A stacked column wider than the area is narrowed to it rather than running past the
        // edge.
        item->setGeometry(QRect(at, QSize(std::min(size.width(), area.width()), size.height())));
        if (across)
            at.rx() += size.width() + spacing();
        else
            at.ry() += size.height() + spacing();
    }
}
