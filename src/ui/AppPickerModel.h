#pragma once

#include "settings/WatchedApp.h"

#include <QList>
#include <QString>

// What an app picker shows and changes: the installed applications that match the search text, the
// chosen ones and the search text. Whoever holds them tells the picker when they change.
class AppPickerModel {
public:
    virtual ~AppPickerModel() = default;

    // The installed applications the search text matches, in the order shown.
    virtual QList<WatchedApp> filteredApps() const = 0;
    virtual const QList<WatchedApp>& selectedApps() const = 0;
    // Whether the chosen list holds an application with this bundleID.
    virtual bool isSelected(const QString& bundleID) const = 0;
    virtual QString searchText() const = 0;
    virtual void setSearchText(const QString& text) = 0;
    // Removes the application from the chosen list when it is there, adds it otherwise.
    virtual void toggleApp(const WatchedApp& app) = 0;
    // Removes the application from the chosen list; nothing when it is not there.
    virtual void removeApp(const WatchedApp& app) = 0;
};
