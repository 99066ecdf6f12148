#pragma once

#include "common/TempEnv.h"
#include "settings/WatchedApp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A private settings folder and XDG data folders with desktop entries written by the test.
class AppsFixture {
public:
    QString systemApps() const { return env.dataDirs() + "/applications"; }
    QString userApps() const { return env.dataHome() + "/applications"; }

    // An application entry named name in the folder; extra lines follow the required keys.
    static void install(const QString& folder, const QString& id, const QString& name,
                        const QByteArray& extra = {});
    static void writeFile(const QString& path, const QByteArray& contents);
    // Stores cursorAppList (absent for none) in the settings file.
    static void storeWatched(const std::optional<QList<WatchedApp>>& apps);
    // cursorAppList as the settings file holds it now.
    static std::optional<QList<WatchedApp>> storedWatched();

    // A watched app as the settings file lists it.
    static WatchedApp app(const QString& id, const QString& name) { return WatchedApp{{}, {}, id, name}; }
    static QStringList names(const QList<WatchedApp>& apps);
    static QStringList ids(const QList<WatchedApp>& apps);

    TempEnv env;
};
