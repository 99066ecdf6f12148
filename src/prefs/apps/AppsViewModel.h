#pragma once

#include "settings/WatchedApp.h"
#include "ui/AppPickerModel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// The model of the Apps pane: the monitored applications (the stored cursorAppList), the installed ones
// and the text that filters them. Every change of the monitored list is written to the settings at once.
class AppsViewModel : public QObject, public AppPickerModel {
    Q_OBJECT
public:
    // Loads the monitored list, then the installed applications.
    explicit AppsViewModel(QObject* parent = nullptr);

    const QList<WatchedApp>& selectedApps() const override { return selected; }
    const QList<WatchedApp>& allApps() const { return all; }
    QString searchText() const override { return search; }
    void setSearchText(const QString& text) override;

    // allApps while the search text is empty; else those whose displayName contains it, ignoring case
    // as the user's language does (diacritics count).
    QList<WatchedApp> filteredApps() const override;
    // Whether the monitored list holds an application with this bundleID.
    bool isSelected(const QString& bundleID) const override { return selectedIDs.contains(bundleID); }

    void loadSelectedApps();
    void loadInstalledApps();
    // Removes the application from the monitored list when it is there, adds it otherwise; saves.
    void toggleApp(const WatchedApp& app) override;
    // Removes the application from the monitored list and saves; nothing when it is not there.
    void removeApp(const WatchedApp& app) override;
    void saveSelectedApps();

signals:
    void selectedAppsChanged();
    void allAppsChanged();
    void searchTextChanged();

private:
    void publishSelected(QList<WatchedApp> apps);
    qsizetype selectedIndex(const QString& bundleID) const;

    QList<WatchedApp> selected;
    QSet<QString> selectedIDs;
    QList<WatchedApp> all;
    // The installed names in lower case, worked out once instead of at every keystroke.
    QList<QString> foldedNames;
    QString search;
    QString foldedSearch;
};
