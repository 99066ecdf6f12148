#include "platform/x11/WindowApplication.h"

#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

DesktopEntry entry(const QString& id, const QString& startupWMClass = {}) {
    DesktopEntry e;
    e.id = id;
    e.name = id;
    e.startupWMClass = startupWMClass;
    return e;
}

struct MappingCase {
    const char* why;
    WindowIdentity window;
    QString expected;
};

TEST(WindowApplication, MapsWindowsToInstalledApplicationsByTheStrongestClaim) {
    // "testapp" comes first so the StartupWMClass claim has to win over list order.
    const QList<DesktopEntry> installed = {
        entry("testapp"),
        entry("org.example.TestApp", "TestApp"),
        entry("org.gnome.Nautilus"),
        entry("gimp", "gimp-2.10"),
        entry("firefox-esr"),
        entry("mpv"),
    };
    const MappingCase cases[] = {
        {"application id", {"org.gnome.Nautilus", "testapp", "TestApp"}, "org.gnome.Nautilus"},
        {"application id is exact", {"org.gnome.nautilus", "", ""}, "org.gnome.nautilus"},
        {"unknown application id", {"org.unknown.App", "testapp", "TestApp"}, "org.example.TestApp"},
        {"StartupWMClass by class", {"", "testapp", "TestApp"}, "org.example.TestApp"},
        {"StartupWMClass by instance", {"", "gimp-2.10", "Gimp-2.10"}, "gimp"},
        {"StartupWMClass is exact", {"", "x", "GIMP-2.10"}, "GIMP-2.10"},
        {"id by class, any case", {"", "Navigator", "Firefox-ESR"}, "firefox-esr"},
        {"id by instance", {"", "mpv", "Media"}, "mpv"},
        {"last id component", {"", "nautilus", "Nautilus"}, "org.gnome.Nautilus"},
        {"last id component is whole", {"", "", "App"}, "App"},
        {"fallback to class", {"", "tool", "Tool"}, "Tool"},
        {"fallback to instance", {"", "tool", ""}, "tool"},
        {"fallback to application id", {"org.unknown.App", "", ""}, "org.unknown.App"},
        {"nothing to go by", {}, ""},
    };
    for (const MappingCase& c : cases)
        EXPECT_EQ(WindowApplication::applicationFor(c.window, installed), c.expected) << c.why;
}

struct RescanCase {
    const char* why;
    std::chrono::milliseconds missRescanInterval;
    std::chrono::milliseconds maxAge;
    WindowIdentity window;
    QString before;
    QString after;
};

// What a lookup sees of an entry installed after an earlier lookup.
TEST(WindowApplication, RescansOnAMissOrWhenStaleAndOtherwiseKeepsTheListing) {
    const RescanCase cases[] = {
        {"a miss rescans", 0ms, 1h, {"", "late", "Late"}, "Late", "org.example.Late"},
        {"misses are throttled", 1h, 1h, {"", "late", "Late"}, "Late", "Late"},
        {"a stale listing is rescanned",
         1h,
         0ms,
         {"org.example.Late", "", "TestApp"},
         "org.example.TestApp",
         "org.example.Late"},
        {"a hit keeps the listing",
         0ms,
         1h,
         {"org.example.Late", "", "TestApp"},
         "org.example.TestApp",
         "org.example.TestApp"},
    };
    for (const RescanCase& c : cases) {
        TempEnv env;
        const QString dir = env.dataHome() + "/applications";
        QDir().mkpath(dir);
        const auto write = [&dir](const QString& id, const QByteArray& wmClass) {
            QFile file(dir + "/" + id + ".desktop");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() +
                       "\nStartupWMClass=" + wmClass + "\n");
        };
        write("org.example.TestApp", "TestApp");
        WindowApplication applications(AppDirectory(), c.missRescanInterval, c.maxAge);
        EXPECT_EQ(applications.applicationOf(c.window), c.before) << c.why;
        write("org.example.Late", "Late");
        EXPECT_EQ(applications.applicationOf(c.window), c.after) << c.why;
    }
}

} // namespace
