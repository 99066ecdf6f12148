/*
 * Writes desktop entries for the tests and passes the list of watched apps to and from the
 * settings through AppConfig.
 */
#include "AppsFixture.h"

#include "settings/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

void AppsFixture::install(const QString& folder, const QString& id, const QString& name,
                          const QByteArray& extra) {
    // The extra text is added unchanged to the same group, so each of its lines needs its own line
    // feed.
    writeFile(folder + '/' + id + ".desktop",
              "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\n" + extra);
}

void AppsFixture::writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT needs a function that returns void. A failed open ends this function alone; the
    // caller goes on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

void AppsFixture::storeWatched(const std::optional<QList<WatchedApp>>& apps) {
    AppConfig::shared().saveSettings([&apps](Settings& settings) { settings.cursorAppList = apps; });
}

std::optional<QList<WatchedApp>> AppsFixture::storedWatched() {
    return AppConfig::shared().loadSettings().cursorAppList;
}

QStringList AppsFixture::names(const QList<WatchedApp>& apps) {
    QStringList out;
    for (const WatchedApp& app : apps)
        out << app.displayName;
    return out;
}

QStringList AppsFixture::ids(const QList<WatchedApp>& apps) {
    QStringList out;
    for (const WatchedApp& app : apps)
        out << app.bundleID;
    return out;
}
