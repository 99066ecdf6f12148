#pragma once

#include "settings/WatchedApp.h"

#include <QAbstractListModel>
#include <QList>

class AppPickerModel;

// The rows of one of the Apps pane's lists. Icons are looked up only for the rows a view asks about,
// that is the rows on screen.
class AppListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Checkable rows show and report whether the application is monitored.
    AppListModel(const AppPickerModel& apps, bool checkable, QObject* parent = nullptr);

    void setApps(QList<WatchedApp> rows);
    const WatchedApp& app(int row) const { return rows[row]; }
    // The monitored state of every row changed (the rows stay).
    void selectionDidChange();

    // The icon a row shows: the application's own, else the installed entry's of its id, else that of
    // the entry with its name; null when none is found.
    static QIcon resolveIcon(const WatchedApp& app);
    // A tool tip that shows text from outside exactly as it is, never as markup.
    static QString plainToolTip(const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const AppPickerModel& apps;
    bool checkable;
    QList<WatchedApp> rows;
};
