/*
 * Implements the list operations on monitored applications: merging without duplicate bundle ids,
 * sorting by name, and conversion to and from a plist dictionary. Identity in a merge is the
 * bundleID alone, while sorting looks at displayName alone.
 */
#include "settings/WatchedApp.h"

#include "platform/common/InstalledApplications.h"
#include "settings/Decoding.h"

#include <QSet>
#include <algorithm>
#include <numeric>
#include <vector>

QString WatchedApp::shownName() const {
    return QString(displayName).remove(QStringLiteral(".app"));
}

void WatchedApp::loadIcon() {
    if (QIcon found = InstalledApplications::shared().iconNamed(displayName); !found.isNull())
        icon = std::move(found);
}

QList<WatchedApp> WatchedApp::unlisted(const QList<WatchedApp>& listed, const QList<WatchedApp>& apps) {
    QList<WatchedApp> added;
    // One app at a time is the common case: comparing ids costs far less than hashing hundreds of them.
    if (apps.size() == 1) {
        const QString& id = apps.first().bundleID;
        if (std::none_of(listed.cbegin(), listed.cend(),
                         [&id](const WatchedApp& app) { return app.bundleID == id; }))
            added = apps;
        return added;
    }
    // Starts with the listed ids and grows with each app taken, so a second app with the same id
    // in apps is skipped too.
    QSet<QString> known;
    for (const WatchedApp& app : listed)
        known.insert(app.bundleID);
    for (const WatchedApp& app : apps) {
        if (known.contains(app.bundleID)) continue;
        known.insert(app.bundleID);
        added.append(app);
    }
    return added;
}

void WatchedApp::sortByDisplayName(QList<WatchedApp>& apps) {
    // UTF-16 units would put characters beyond the first plane before U+E000..U+FFFF.
    std::vector<QList<uint>> keys;
    // Each key is built once, at the index of its app, instead of at every comparison.
    keys.reserve(apps.size());
    for (const WatchedApp& app : std::as_const(apps))
        keys.push_back(app.displayName.normalized(QString::NormalizationForm_C).toUcs4());
    // Indices are sorted rather than the apps, because the keys are found by original position;
    // each app is then moved just once.
    std::vector<qsizetype> order(apps.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    QList<WatchedApp> sorted;
    sorted.reserve(apps.size());
    for (const qsizetype i : order)
        sorted.append(std::move(apps[i]));
    apps = std::move(sorted);
}

PlistValue WatchedApp::encode() const {
    PlistDict dict;
    dict.insert("bundleID", bundleID);
    dict.insert("displayName", displayName);
    return dict;
}

// Only the two stored strings are filled in: the result has a fresh id and no icon until
// loadIcon() finds one.
WatchedApp WatchedApp::decode(const PlistValue& value) {
    const KeyedReader reader(value);
    WatchedApp app;
    app.bundleID = reader.required("bundleID", readString);
    app.displayName = reader.required("displayName", readString);
    return app;
}
