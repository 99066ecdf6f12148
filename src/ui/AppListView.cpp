#include "ui/AppListView.h"

#include "ui/AppListModel.h"
#include "ui/AppRowDelegate.h"

#include <QResizeEvent>

namespace {
constexpr int noteMargin = 20;
}

AppListView::AppListView(AppPickerModel& apps, AppListModel& rows, bool hoverRows, QWidget* parent)
    : QListView(parent)
    , apps(apps)
    , rows(rows) {
    setModel(&rows);
    setItemDelegate(new AppRowDelegate(hoverRows, this));
    // Every row has the same height, so the view need not measure rows it does not show.
    setUniformItemSizes(true);
    setSpacing(1);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setTextElideMode(Qt::ElideRight);
}

void AppListView::setNote(QWidget* widget) {
    // A sibling laid over the list rather than a child of it: assistive technology reads only the
    // rows of a list.
    note = widget;
    note->setParent(parentWidget());
    note->raise();
    placeNote();
}

void AppListView::placeNote() {
    if (!note) return;
    const int width = viewport()->width() - 2 * AppRowDelegate::horizontalMargin;
    const QPoint corner = geometry().topLeft() + viewport()->geometry().topLeft();
    note->setGeometry(corner.x() + AppRowDelegate::horizontalMargin, corner.y() + noteMargin, width,
                      note->heightForWidth(width) > 0 ? note->heightForWidth(width)
                                                      : note->sizeHint().height());
}

void AppListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    placeNote();
}

void AppListView::moveEvent(QMoveEvent* event) {
    QListView::moveEvent(event);
    placeNote();
}
