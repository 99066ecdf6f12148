#include "ui/AppListView.h"

#include "ui/AppListModel.h"

#include <QHelpEvent>
#include <QResizeEvent>
#include <QToolTip>

AppListView::AppListView(AppPickerModel& apps, AppListModel& rows, const AppRowMetrics& metrics,
                         bool hoverRows, QWidget* parent)
    : QListView(parent)
    , apps(apps)
    , rows(rows)
    , sideMargin(metrics.padding.left()) {
    setModel(&rows);
    setItemDelegate(new AppRowDelegate(metrics, hoverRows, this));
    // Every row has the same height, so the view need not measure rows it does not show.
    setUniformItemSizes(true);
    setSpacing(1);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setTextElideMode(Qt::ElideRight);
}

void AppListView::setNote(QWidget* widget, int topMargin) {
    // A sibling laid over the list rather than a child of it: assistive technology reads only the
    // rows of a list.
    note = widget;
    noteMargin = topMargin;
    note->setParent(parentWidget());
    note->raise();
    placeNote();
}

void AppListView::placeNote() {
    if (!note) return;
    const int width = viewport()->width() - 2 * sideMargin;
    const QPoint corner = geometry().topLeft() + viewport()->geometry().topLeft();
    note->setGeometry(corner.x() + sideMargin, corner.y() + noteMargin, width,
                      note->heightForWidth(width) > 0 ? note->heightForWidth(width)
                                                      : note->sizeHint().height());
}

bool AppListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString name = index.data(Qt::ToolTipRole).toString();
    if (name.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), AppListModel::plainToolTip(name), viewport(),
                           visualRect(index));
    return true;
}

void AppListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    placeNote();
}

void AppListView::moveEvent(QMoveEvent* event) {
    QListView::moveEvent(event);
    placeNote();
}
