#include "ui/AppListView.h"

#include "ui/AppListModel.h"
#include "ui/ScrolledIntoView.h"

#include <QHelpEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <algorithm>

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

void AppListView::askForEveryRow(int rows) {
    leastRows = rows;
    // The view asks its layout again whenever its rows are laid out anew.
    setSizeAdjustPolicy(AdjustToContents);
    updateGeometry();
}

void AppListView::placeNote() {
    if (!note) return;
    const int width = viewport()->width() - 2 * sideMargin;
    const QPoint corner = geometry().topLeft() + viewport()->geometry().topLeft();
    note->setGeometry(corner.x() + sideMargin, corner.y() + noteMargin, width, noteHeight(width));
}

int AppListView::noteHeight(int width) const {
    return note->heightForWidth(width) > 0 ? note->heightForWidth(width) : note->sizeHint().height();
}

// As the list lays its rows out: each row has the spacing above and below it.
int AppListView::rowsHeight(int rows) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return rows * (itemDelegate()->sizeHint(option, {}).height() + 2 * spacing());
}

QSize AppListView::viewportSizeHint() const {
    if (leastRows == 0) return QListView::viewportSizeHint();
    int height = rowsHeight(model()->rowCount());
    if (note && !note->isHidden())
        height = std::max(height, noteMargin + noteHeight(viewport()->width() - 2 * sideMargin));
    return {QListView::viewportSizeHint().width(), height};
}

QSize AppListView::minimumSizeHint() const {
    const QSize least = QListView::minimumSizeHint();
    if (leastRows == 0) return least;
    return {least.width(), rowsHeight(leastRows) + 2 * frameWidth()};
}

void AppListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QListView::scrollTo(index, hint);
    if (index.isValid()) ScrolledIntoView::show(viewport(), visualRect(index));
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
