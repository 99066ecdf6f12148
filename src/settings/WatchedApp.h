#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class PlistValue;

// One monitored application. Only bundleID and displayName are stored; id is new for every value.
struct WatchedApp {
    QUuid id = QUuid::createUuid();
    std::optional<QIcon> icon;
    QString bundleID;
    QString displayName;

    // The name shown for the application: displayName with every ".app" taken out, wherever it stands
    // ("My.apps.app" shows as "Mys").
    QString shownName() const;

    // Sets icon from the installed application whose name equals displayName; the last match wins,
    // and the icon stays as it was when nothing matches.
    void loadIcon();

    // The order of every list of applications shown: by displayName after canonical composition, code
    // point by code point (so every capital Latin letter before any small one), stable for equal names.
    static void sortByDisplayName(QList<WatchedApp>& apps);

    // The apps whose bundleID neither listed nor an earlier one of them holds, in their order.
    static QList<WatchedApp> unlisted(const QList<WatchedApp>& listed, const QList<WatchedApp>& apps);

    PlistValue encode() const;
    static WatchedApp decode(const PlistValue& value);
};
