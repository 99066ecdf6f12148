#include "ui/ColumnScroller.h"

#include <QResizeEvent>
#include <algorithm>

QSize ColumnScroller::sizeHint() const {
    QSize hint = QScrollArea::sizeHint();
    const QWidget* column = widget();
    if (!column) return hint;
    // Whole, no scroll bar takes part of the width.
    const int width = this->width() - 2 * frameWidth();
    const int whole =
        column->hasHeightForWidth() ? column->heightForWidth(width) : column->sizeHint().height();
    hint.setHeight(std::max(whole, column->minimumSizeHint().height()) + 2 * frameWidth());
    return hint;
}

// Its column's height follows the width that wrapped text takes.
void ColumnScroller::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) updateGeometry();
}
