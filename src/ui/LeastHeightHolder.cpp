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

// Read at the size of what shows the holder (a scroller's viewport): the holder itself may not have taken
// that size yet when the scroller asks. Where even the least height does not fit, the scroller scrolls the
// whole content, which then takes the height it prefers: a part of it that scrolls by itself shows whole,
// so that no second scroll bar shows beside the scroller's.
QSize LeastHeightHolder::minimumSizeHint() const {
    const QSize least = content->minimumSizeHint().expandedTo(content->minimumSize());
    const QWidget* room = parentWidget() ? parentWidget() : this;
    const int width = std::max(room->width(), least.width());
    const QLayout* layout = content->layout();
    const bool wraps = layout && layout->hasHeightForWidth();
    const int leastHeight =
        wraps ? std::max(least.height(), layout->totalMinimumHeightForWidth(width)) : least.height();
    if (leastHeight <= room->height()) return {least.width(), leastHeight};
    const int preferred = wraps ? layout->totalHeightForWidth(width) : content->sizeHint().height();
    return {least.width(), std::max(leastHeight, preferred)};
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
    const bool taller = parentWidget() && height() > parentWidget()->height();
    if (taller == scrolls) return;
    scrolls = taller;
    emit scrollsChanged(scrolls);
}
