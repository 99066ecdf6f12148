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
    // The name shown for an application: displayName with every ".app" taken out.
    static QString shownName(const WatchedApp& app);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const AppPickerModel& apps;
    bool checkable;
    QList<WatchedApp> rows;
};
