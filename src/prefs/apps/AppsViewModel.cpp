/*
 * Keeps the monitored and the installed applications, both sorted by display name, and filters the
 * installed ones by the search text. An edit copies the monitored list, changes the copy,
 * publishes it and then saves it. Publishing replaces the list and its ID set together before the
 * signal goes out, so a slot finds the two in step. Applications are matched by bundleID
 * throughout.
 */
#include "prefs/apps/AppsViewModel.h"

#include "platform/common/InstalledApplications.h"
#include "settings/AppConfig.h"

#include <QLocale>
#include <algorithm>

namespace {
// Composed and decomposed accents are the same text to a reader.
QString folded(const QString& text) {
    // An "e" followed by a combining acute becomes the single "é" before lowering, so both
    // spellings match.
    return QLocale().toLower(text.normalized(QString::NormalizationForm_C));
}
} // namespace

AppsViewModel::AppsViewModel(QObject* parent)
    : QObject(parent) {
    // Both loads emit before a caller can connect, so a view has to read the first lists itself.
    loadSelectedApps();
    loadInstalledApps();
}

void AppsViewModel::setSearchText(const QString& text) {
    if (text == search) return;
    search = text;
    foldedSearch = folded(text);
    emit searchTextChanged();
}

QList<WatchedApp> AppsViewModel::filteredApps() const {
    if (search.isEmpty()) return all;
    QList<WatchedApp> matching;
    // foldedNames[i] is the name of all[i]; the two lists must keep the same length and order.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (foldedNames[i].contains(foldedSearch)) matching.append(all[i]);
    return matching;
}

void AppsViewModel::publishSelected(QList<WatchedApp> apps) {
    selected = std::move(apps);
    selectedIDs.clear();
    for (const WatchedApp& app : std::as_const(selected))
        selectedIDs.insert(app.bundleID);
    emit selectedAppsChanged();
}

qsizetype AppsViewModel::selectedIndex(const QString& bundleID) const {
    // Gives the position in the sorted list, or -1 when the ID is absent.
    const auto found = std::find_if(selected.cbegin(), selected.cend(),
                                    [&bundleID](const WatchedApp& app) { return app.bundleID == bundleID; });
    return found == selected.cend() ? -1 : found - selected.cbegin();
}

void AppsViewModel::loadSelectedApps() {
    const Settings settings = AppConfig::shared().loadSettings();
    // With no stored list the current selection stays and no signal is sent.
    if (!settings.cursorAppList) return;
    QList<WatchedApp> apps = *settings.cursorAppList;
    WatchedApp::sortByDisplayName(apps);
    publishSelected(std::move(apps));
}

void AppsViewModel::loadInstalledApps() {
    QList<WatchedApp> apps;
    // The UUID is new at each load, so it can't identify an application from one load to the next.
    for (const DesktopEntry& entry : InstalledApplications::shared().applications())
        apps.append(WatchedApp{QUuid::createUuid(), std::nullopt, entry.id, entry.name});
    WatchedApp::sortByDisplayName(apps);
    // The names are folded after the sort and before the move, which empties apps.
    foldedNames.clear();
    foldedNames.reserve(apps.size());
    for (const WatchedApp& app : std::as_const(apps))
        foldedNames.append(folded(app.displayName));
    all = std::move(apps);
    emit allAppsChanged();
}

void AppsViewModel::toggleApp(const WatchedApp& app) {
    QList<WatchedApp> apps = selected;
    if (const qsizetype index = selectedIndex(app.bundleID); index >= 0)
        apps.removeAt(index);
    else
        apps.append(app);
    WatchedApp::sortByDisplayName(apps);
    publishSelected(std::move(apps));
    saveSelectedApps();
}

void AppsViewModel::removeApp(const WatchedApp& app) {
    const qsizetype index = selectedIndex(app.bundleID);
    if (index < 0) return;
    QList<WatchedApp> apps = selected;
    apps.removeAt(index);
    publishSelected(std::move(apps));
    saveSelectedApps();
}

void AppsViewModel::saveSelectedApps() {
    // Writes what publishSelected last set, so publishing has to come first.
    AppConfig::shared().saveSettings([this](Settings& settings) { settings.cursorAppList = selected; });
}
