#pragma once

#include "ui/AppListView.h"

// The installed applications with a tick box each. A click anywhere on a row, or Space on the current
// row, ticks or unticks it; the list's selection is the set of ticked rows, so assistive technology
// that selects a row ticks it too.
class AllAppsList : public AppListView {
    Q_OBJECT
public:
    AllAppsList(AppPickerModel& apps, AppListModel& rows, const AppRowMetrics& metrics, bool hoverRows,
                QWidget* parent = nullptr);

    // Selects exactly the rows of monitored applications.
    void showTicks();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectionDidChange(const QItemSelection& selected, const QItemSelection& deselected);

    bool showingTicks = false;
};
