#pragma once

#include "ui/AppRowDelegate.h"

#include <QListView>
#include <QPointer>

class AppListModel;
class AppPickerModel;

// A list of applications as an app picker shows them: rows drawn only when on screen and a note (no match,
// nothing chosen) laid over the empty list.
class AppListView : public QListView {
    Q_OBJECT
public:
    AppListView(AppPickerModel& apps, AppListModel& rows, const AppRowMetrics& metrics, bool hoverRows,
                QWidget* parent = nullptr);

    // Shown across the list's width at the top, topMargin below it, while visible.
    void setNote(QWidget* note, int topMargin);

protected:
    // A row's tool tip is the application's full name, shown as written.
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void placeNote();

    AppPickerModel& apps;
    AppListModel& rows;

private:
    QPointer<QWidget> note;
    int noteMargin = 0;
    int sideMargin;
};
