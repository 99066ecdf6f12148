#include "ui/LeastHeightHolder.h"

#include <QEvent>
#include <QLayout>
#include <algorithm>

LeastHeightHolder::LeastHeightHolder(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , content(content) {
    content->setParent(this);
    content->show();
}

// Read at the width of what shows the holder (a scroller's viewport): the holder itself may not have taken
// that width yet when the scroller asks.
QSize LeastHeightHolder::minimumSizeHint() const {
    const QSize least = content->minimumSizeHint().expandedTo(content->minimumSize());
    const QLayout* layout = content->layout();
    if (!layout || !layout->hasHeightForWidth()) return least;
    const int width = std::max(parentWidget() ? parentWidget()->width() : this->width(), least.width());
    return {least.width(), std::max(least.height(), layout->totalMinimumHeightForWidth(width))};
}

QSize LeastHeightHolder::sizeHint() const {
    return content->sizeHint().expandedTo(minimumSizeHint());
}

// The content's layout changed: what holds the holder asks its size again.
bool LeastHeightHolder::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

void LeastHeightHolder::resizeEvent(QResizeEvent*) {
    content->resize(size());
}
