#pragma once

#include "ui/AppListView.h"
#include "ui/SymbolButton.h"

#include <QPersistentModelIndex>

// The monitored applications. The row under the pointer shows a button that stops monitoring its
// application; from the keyboard, Delete or Backspace does the same for the current row.
class MonitoredAppsList : public AppListView {
    Q_OBJECT
public:
    MonitoredAppsList(AppPickerModel& apps, AppListModel& rows, const AppRowMetrics& metrics,
                      QWidget* parent = nullptr);

    // The remove button, present only while the pointer is over a row.
    SymbolButton* removeButton() const { return remove; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void hoverRow(const QModelIndex& index);
    void removeHovered();

    SymbolButton* remove;
    QPersistentModelIndex hovered;
    int sideMargin;
};
