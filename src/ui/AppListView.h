#pragma once

#include <QListView>
#include <QPointer>

class AppListModel;
class AppPickerModel;

// A list of applications as the Apps pane shows them: rows drawn only when on screen, the scroll bar
// always there, and a note (no match, nothing chosen) laid over the empty list.
class AppListView : public QListView {
    Q_OBJECT
public:
    AppListView(AppPickerModel& apps, AppListModel& rows, bool hoverRows, QWidget* parent = nullptr);

    // Shown at the top of the list, across its width, while visible.
    void setNote(QWidget* note);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void placeNote();

    AppPickerModel& apps;
    AppListModel& rows;

private:
    QPointer<QWidget> note;
};
