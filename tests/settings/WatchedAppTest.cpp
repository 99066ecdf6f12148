/*
 * Checks how a WatchedApp finds its icon among installed desktop entries and how its name is
 * shortened for display. The icon test puts entries with the same id in a system and a user
 * directory, each with its own solid colour, so the centre pixel of the loaded icon tells which
 * entry won.
 */
#include "settings/WatchedApp.h"

#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {
QString writeIcon(const QString& path, QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// A failed ASSERT_TRUE returns from this helper alone; the calling test goes on.
void writeEntry(const QString& dir, const QString& id, const QString& name, const QString& icon) {
    QDir().mkpath(dir);
    QFile file(dir + "/" + id + ".desktop");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nIcon=%2\n").arg(name, icon).toUtf8());
}

// The icon must hold a value, because the optional is dereferenced unchecked.
QRgb centre(const std::optional<QIcon>& icon) {
    return icon->pixmap(16, 16).toImage().pixel(8, 8);
}
} // namespace

TEST(WatchedApp, LoadIconTakesTheUsersOwnEntryLast) {
    TempEnv env;
    writeEntry(env.dataDirs() + "/applications", "notes", "Notes",
               writeIcon(env.root() + "/system.png", Qt::red));
    writeEntry(env.dataHome() + "/applications", "notes", "Notes",
               writeIcon(env.root() + "/user.png", Qt::blue));

    WatchedApp app{{}, {}, "notes", "Notes"};
    app.loadIcon();
    ASSERT_TRUE(app.icon);
    EXPECT_EQ(centre(app.icon), QColor(Qt::blue).rgb());

    // The display name equals the entry's id but differs in case from its Name, so neither counts
    // as a match.
    WatchedApp unknown{{}, {}, "x", "notes"};
    unknown.loadIcon();
    EXPECT_FALSE(unknown.icon) << "names match exactly";

    WatchedApp kept = app;
    kept.displayName = "Not Installed";
    kept.loadIcon();
    EXPECT_EQ(centre(kept.icon), QColor(Qt::blue).rgb()) << "no match leaves the icon as it was";
}

TEST(WatchedApp, ShownNamesLoseEveryDotAppAndOnlyThat) {
    // Removal is case-sensitive and happens anywhere in the name: "My.apps.app" loses ".app"
    // twice, which leaves "My" and "s".
    const struct {
        const char* displayName;
        const char* shown;
    } cases[] = {{"Notes.app", "Notes"}, {"My.apps.app", "Mys"}, {"Foo.apple.app", "Foole"},
                 {".app", ""},           {"Mail", "Mail"},       {"Shout.APP", "Shout.APP"},
                 {"a.app.app", "a"},     {"Über.app ", "Über "}};
    for (const auto& c : cases)
        EXPECT_EQ((WatchedApp{{}, {}, "id", QString::fromUtf8(c.displayName)}.shownName()),
                  QString::fromUtf8(c.shown))
            << c.displayName;
}
