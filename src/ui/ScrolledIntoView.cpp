#include "ui/ScrolledIntoView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

// The scroller makes room for the widget a moment later, when its range grows: it is brought into view
// once its layout has run and again then.
void ScrolledIntoView::bring(QWidget* widget) {
    QTimer::singleShot(0, widget, [widget] {
        for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
            if (auto* scroller = qobject_cast<QScrollArea*>(above)) {
                const auto show = [widget, scroller] {
                    if (widget->isVisible()) scroller->ensureWidgetVisible(widget, 0, 0);
                };
                show();
                QObject::connect(scroller->verticalScrollBar(), &QAbstractSlider::rangeChanged, widget, show,
                                 Qt::SingleShotConnection);
                return;
            }
    });
}
