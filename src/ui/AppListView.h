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
    // Asks for the height of all its rows (or of its note), which a scroller around it may give so that
    // the list shows whole, and for at least leastRows rows' height, which it scrolls in when given less.
    void askForEveryRow(int leastRows);

    QSize minimumSizeHint() const override;
    // The row is also brought into view in a scroller around the list, where the list shows whole.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    // A row's tool tip is the application's full name, shown as written.
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    QSize viewportSizeHint() const override;
    void placeNote();

    AppPickerModel& apps;
    AppListModel& rows;

private:
    int rowsHeight(int rows) const;
    int noteHeight(int width) const;

    QPointer<QWidget> note;
    int noteMargin = 0;
    int sideMargin;
    // 0 while the list asks for a list's usual size.
    int leastRows = 0;
};
