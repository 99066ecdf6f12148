/*
 * Ties the list's selection to the picker's monitored applications in both directions. showTicks()
 * copies the picker's state into the selection, while a change made in the list reaches
 * selectionDidChange(), which toggles the applications concerned in the picker. The showingTicks
 * flag keeps the first direction from setting off the second.
 */
#include "ui/AllAppsList.h"

#include "ui/AppListModel.h"
#include "ui/AppPickerModel.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

AllAppsList::AllAppsList(AppPickerModel& apps, AppListModel& rows, const AppRowMetrics& metrics,
                         bool hoverRows, QWidget* parent)
    : AppListView(apps, rows, metrics, hoverRows, parent) {
    setSelectionMode(QAbstractItemView::MultiSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &AllAppsList::selectionDidChange);
}

void AllAppsList::showTicks() {
    // Selecting below signals the change at once; without the guard, each tick shown would be
    // toggled back in the picker. It restores the flag on leaving.
    const QScopedValueRollback guard(showingTicks, true);
    QItemSelection ticked;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (apps.isSelected(rows.app(row).bundleID)) ticked.select(rows.index(row), rows.index(row));
    // ClearAndSelect also drops ticks of rows no longer monitored, in one change.
    selectionModel()->select(ticked, QItemSelectionModel::ClearAndSelect);
}

void AllAppsList::selectionDidChange(const QItemSelection& selected, const QItemSelection& deselected) {
    if (showingTicks) return;
    QList<WatchedApp> changed;
    // A row gaining its tick and a row losing it each need one toggle, so both parts are handled
    // alike.
    for (const QItemSelection& part : {selected, deselected})
        for (const QModelIndex& index : part.indexes())
            changed.append(rows.app(index.row()));
    // Toggling publishes a new monitored list, which rebuilds the rows; the apps were copied first.
    for (const WatchedApp& app : changed)
        apps.toggleApp(app);
}

QItemSelectionModel::SelectionFlags AllAppsList::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    // One toggle per click or Space; dragging across rows or moving with the arrows ticks nothing.
    if (!index.isValid() || !event) return QItemSelectionModel::NoUpdate;
    // Only the press toggles; the release that follows falls through to NoUpdate, so a click does
    // not undo itself.
    if (event->type() == QEvent::MouseButtonPress) return QItemSelectionModel::Toggle;
    if (event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Space)
        return QItemSelectionModel::Toggle;
    return QItemSelectionModel::NoUpdate;
}

void AllAppsList::keyPressEvent(QKeyEvent* event) {
    // Selecting all would monitor every installed application at once.
    if (event == QKeySequence::SelectAll) {
        event->ignore();
        return;
    }
    AppListView::keyPressEvent(event);
}
