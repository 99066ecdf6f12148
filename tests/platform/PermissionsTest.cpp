#include "platform/x11/Permissions.h"

#include "common/PrivateXServer.h"
#include "common/TempEnv.h"
#include "platform/dbus/NotificationCentreObserver.h"
#include "platform/x11/PointerConnection.h"

#include <QFile>
#include <dbus/dbus.h>
#include <gtest/gtest.h>

namespace {

// The bus numbers the unique names of its connections in turn, so the difference between two probes is
// one more than the number of connections made between them.
int busConnectionSerial() {
    DBusConnection* probe = dbus_bus_get_private(DBUS_BUS_SESSION, nullptr);
    if (!probe) return -1;
    const int serial = QByteArray(dbus_bus_get_unique_name(probe)).split('.').last().toInt();
    dbus_connection_close(probe);
    dbus_connection_unref(probe);
    return serial;
}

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

// The checks repeat every few seconds while a permission is shown; the live notification monitor
// already shows that the bus accepts one.
TEST(Permissions, TheLiveMonitorAnswersTheBusCheckWithoutANewConnection) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
    NotificationCentreObserver observer;
    ASSERT_TRUE(observer.start());
    const int before = busConnectionSerial();
    for (int check = 0; check < 5; ++check)
        EXPECT_TRUE(Permissions::accessibilityTrusted());
    EXPECT_EQ(busConnectionSerial() - before, 1) << "connections made by the checks, plus one";
}

// The server logs every connection it accepts; the checks ask on the pointer connection the program holds,
// and open one of their own only when there is none.
TEST(Permissions, TheHeldPointerConnectionAnswersTheXChecks) {
    PrivateXServer server;
    if (!server.start({"-screen", "0", "64x64x24", "-audit", "4"})) GTEST_SKIP() << "needs Xvfb";
    TempEnv env;
    env.set("DISPLAY", server.display());
    {
        const auto held = PointerConnection::acquire();
        ASSERT_TRUE(held);
        for (int check = 0; check < 5; ++check) {
            EXPECT_TRUE(Permissions::inputMonitoringGranted());
            EXPECT_TRUE(Permissions::screenCaptureAllowed());
        }
    }
    EXPECT_TRUE(Permissions::inputMonitoringGranted()) << "with no connection held";
    server.stop();
    EXPECT_EQ(server.errorOutput().count("connected from"), 2) << "the held one and the one after it";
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

// XWayland offers XInput 2, but its X server sees input only over X11 windows.
TEST(Permissions, InputIsLimitedOnAWaylandSession) {
    TempEnv env;
    env.unset("WAYLAND_DISPLAY");
    env.set("XDG_SESSION_TYPE", "x11");
    EXPECT_FALSE(Permissions::inputMonitoringLimited());
    env.set("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_TRUE(Permissions::inputMonitoringLimited());
    // The test file answers whether, not how far.
    env.set("QUILLMERE_TEST_PERMISSIONS_FILE", QByteArray(env.root().toUtf8() + "/permissions"));
    EXPECT_TRUE(Permissions::inputMonitoringLimited());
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
