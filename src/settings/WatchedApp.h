#pragma once

#include <QIcon>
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

    // Sets icon from the installed application whose name equals displayName; the last match wins,
    // and the icon stays as it was when nothing matches.
    void loadIcon();

    PlistValue encode() const;
    static WatchedApp decode(const PlistValue& value);
};
