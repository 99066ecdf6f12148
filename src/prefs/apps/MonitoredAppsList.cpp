/*
 * Lets the user remove monitored applications by pointer or by key. One button serves the whole
 * list: hover events, scrolling and model resets all lead to hoverRow, which moves it onto the row
 * under the pointer or hides it. A click removes the hovered application, while Delete and
 * Backspace remove the current one, and both go through the view model, which saves.
 */
#include "prefs/apps/MonitoredAppsList.h"

#include "prefs/apps/AppListModel.h"
#include "prefs/apps/AppRowDelegate.h"
#include "prefs/apps/AppsViewModel.h"
#include "ui/SymbolIcon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolButton>

MonitoredAppsList::MonitoredAppsList(AppsViewModel& apps, AppListModel& rows, QWidget* parent)
    : AppListView(apps, rows, true, parent)
    , remove(new QToolButton(viewport())) {
    setSelectionMode(QAbstractItemView::NoSelection);
    remove->setAutoRaise(true);
    remove->setIcon(
        SymbolIcon::icon(SymbolIcon::Symbol::xmarkCircleFill, palette().color(QPalette::PlaceholderText)));
    remove->setIconSize(QSize(14, 14));
    remove->setCursor(Qt::ArrowCursor);
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setAccessibleName(tr("Remove"));
    remove->hide();
    connect(remove, &QToolButton::clicked, this, &MonitoredAppsList::removeHovered);
    // A reset invalidates the hovered index and can put another row under a still pointer, so the
    // row is looked up again from the cursor.
    connect(&rows, &QAbstractItemModel::modelReset, this,
            [this] { hoverRow(indexAt(viewport()->mapFromGlobal(QCursor::pos()))); });
}

void MonitoredAppsList::hoverRow(const QModelIndex& index) {
    hovered = index;
    // A scroll or reset can come while the pointer is elsewhere, so a valid index alone is not
    // enough to show the button.
    if (!index.isValid() || !viewport()->underMouse()) {
        hovered = QPersistentModelIndex();
        remove->hide();
        return;
    }
    const QRect row = visualRect(index);
    const int side = AppRowDelegate::iconSide;
    // QRect::right() is the last pixel inside, hence the + 1. With a right edge of 199, a margin
    // of 8 and a side of 16, the button starts at 176, ends at 191 and leaves 8 pixels free.
    remove->setGeometry(row.right() - AppRowDelegate::horizontalMargin - side + 1,
                        row.center().y() - side / 2, side, side);
    const QString name = index.data(Qt::DisplayRole).toString();
    remove->setAccessibleName(tr("Remove %1").arg(name));
    // A tool tip that looks like rich text is rendered as such; converting keeps a name containing
    // markup literal.
    remove->setToolTip(Qt::convertFromPlainText(tr("Stop monitoring %1").arg(name)));
    remove->show();
}

void MonitoredAppsList::removeHovered() {
    if (!hovered.isValid()) return;
    // A copy, because removeApp changes the list before it returns.
    const WatchedApp app = rows.app(hovered.row());
    apps.removeApp(app);
}

bool MonitoredAppsList::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        hoverRow(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        hoverRow({});
        break;
    default:
        break;
    }
    return AppListView::viewportEvent(event);
}

void MonitoredAppsList::scrollContentsBy(int dx, int dy) {
    // The base class moves the rows first, so that indexAt and visualRect see their new places.
    AppListView::scrollContentsBy(dx, dy);
    hoverRow(indexAt(viewport()->mapFromGlobal(QCursor::pos())));
}

void MonitoredAppsList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && currentIndex().isValid()) {
        const WatchedApp app = rows.app(currentIndex().row());
        apps.removeApp(app);
        return;
    }
    AppListView::keyPressEvent(event);
}
