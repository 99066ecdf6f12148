#pragma once

#include "ui/AppListView.h"

#include <QPersistentModelIndex>

class QToolButton;

// The monitored applications. The row under the pointer shows a button that stops monitoring its
// application; from the keyboard, Delete or Backspace does the same for the current row.
class MonitoredAppsList : public AppListView {
    Q_OBJECT
public:
    MonitoredAppsList(AppPickerModel& apps, AppListModel& rows, QWidget* parent = nullptr);

    // The remove button, present only while the pointer is over a row.
    QToolButton* removeButton() const { return remove; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void hoverRow(const QModelIndex& index);
    void removeHovered();

    QToolButton* remove;
    QPersistentModelIndex hovered;
};
