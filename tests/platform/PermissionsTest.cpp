#include "platform/x11/Permissions.h"

#include "common/TempEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Permissions, SessionBusAcceptsAMonitor) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
    EXPECT_TRUE(Permissions::accessibilityTrusted());
}

// Sessions started by systemd announce the bus only as $XDG_RUNTIME_DIR/bus.
TEST(Permissions, SessionBusIsFoundInTheRuntimeFolder) {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.startsWith("unix:path=")) GTEST_SKIP() << "needs a session bus on a socket path";
    const QByteArray socket = address.mid(10).split(',').first();
    TempEnv env;
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(socket), env.root() + "/bus"));
    env.set("XDG_RUNTIME_DIR", env.root().toUtf8());
    env.unset("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(Permissions::accessibilityTrusted());
}

// With DISPLAY set, libdbus's own lookup would autolaunch a bus; that must not count as having one.
TEST(Permissions, NoReachableSessionBusIsNotTrusted) {
    TempEnv env;
    env.set("XDG_RUNTIME_DIR", env.root().toUtf8());
    for (const char* address :
         {"", "unix:path=/nonexistent/quillmere-bus", "not an address", "tcp:host=localhost,port=1"}) {
        env.set("DBUS_SESSION_BUS_ADDRESS", address);
        EXPECT_FALSE(Permissions::accessibilityTrusted()) << address;
    }
}

TEST(Permissions, XServerChecksNeedAReachableDisplay) {
    TempEnv env;
    for (const char* display : {"", ":9999"}) {
        env.set("DISPLAY", display);
        EXPECT_FALSE(Permissions::inputMonitoringGranted()) << display;
        EXPECT_FALSE(Permissions::screenCaptureAllowed()) << display;
    }
}

TEST(Permissions, XvfbGrantsInputMonitoringAndScreenCapture) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    EXPECT_TRUE(Permissions::inputMonitoringGranted());
    EXPECT_TRUE(Permissions::screenCaptureAllowed());
}

// The test-only file answers both permissions at every check; screen capture stays the desktop's.
TEST(Permissions, TheTestFileAnswersBothAtEveryCheck) {
    TempEnv env;
    const QString path = env.root() + "/permissions";
    env.set("QUILLMERE_TEST_PERMISSIONS_FILE", path.toUtf8());
    const std::pair<const char*, bool> cases[] = {
        {"granted", true},  {"granted\n", true}, {"denied", false},
        {"Granted", false}, {"", false},         {nullptr, false},
    };
    for (const auto& [content, granted] : cases) {
        QFile::remove(path);
        if (content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        EXPECT_EQ(Permissions::accessibilityTrusted(), granted) << (content ? content : "no file");
        EXPECT_EQ(Permissions::inputMonitoringGranted(), granted) << (content ? content : "no file");
    }
    env.set("DISPLAY", ":9999");
    EXPECT_FALSE(Permissions::screenCaptureAllowed());
}

} // namespace
