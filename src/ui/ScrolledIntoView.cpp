#include "ui/ScrolledIntoView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
QScrollArea* nearestScroller(const QWidget* widget) {
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
        if (auto* scroller = qobject_cast<QScrollArea*>(above)) return scroller;
    return nullptr;
}
} // namespace

// The scroller makes room for the widget a moment later, when its range grows: it is brought into view
// once its layout has run and again then.
void ScrolledIntoView::bring(QWidget* widget) {
    QTimer::singleShot(0, widget, [widget] {
        QScrollArea* scroller = nearestScroller(widget);
        if (!scroller) return;
        const auto show = [widget, scroller] {
            if (widget->isVisible()) scroller->ensureWidgetVisible(widget, 0, 0);
        };
        show();
        QObject::connect(scroller->verticalScrollBar(), &QAbstractSlider::rangeChanged, widget, show,
                         Qt::SingleShotConnection);
    });
}

void ScrolledIntoView::show(QWidget* widget, const QRect& part) {
    QScrollArea* scroller = nearestScroller(widget);
    if (!scroller || !scroller->widget()) return;
    const QPoint centre = widget->mapTo(scroller->widget(), part.center());
    scroller->ensureVisible(centre.x(), centre.y(), part.width() / 2, part.height() / 2);
}
