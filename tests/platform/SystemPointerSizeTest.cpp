/*
 * Checks how the system pointer size is read and turned into a factor relative to 24, so that 48
 * gives 2.0. A usable XCURSOR_SIZE wins; after it comes the Xcursor.size line in the root window's
 * resource property. A server that answers without a usable line gives missing, and no reachable
 * server gives unreadable. The tests keep one source while they change the environment or the
 * property, so a source that held on to its first answer would fail. The ResourceDatabase tests
 * write to the display named by DISPLAY, so they would disturb each other if run at once on it.
 */
#include "platform/x11/SystemPointerSize.h"

#include "common/EventLoopWait.h"
#include "common/PrivateXServer.h"
#include "common/TempEnv.h"

#include <QByteArray>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>

// Xlib defines macros such as None and Bool that gtest uses as names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using Kind = PointerSizeReading::Kind;

TEST(SystemPointerSize, EnvironmentSizeWinsWithoutDisplay) {
    TempEnv env;
    // With no display to ask, the size has to come from the variable. The spaces in the last case
    // must not spoil the number: 32 / 24 is about 1.33.
    env.unset("DISPLAY");
    const auto source = SystemPointerSize::create();
    const struct {
        const char* value;
        double factor;
    } cases[] = {{"48", 2.0}, {"24", 1.0}, {"36", 1.5}, {" 32 ", 32 / 24.0}};
    for (const auto& c : cases) {
        env.set("XCURSOR_SIZE", c.value);
        const auto reading = source->read();
        EXPECT_EQ(reading.kind, Kind::size) << c.value;
        EXPECT_DOUBLE_EQ(reading.factor, c.factor) << c.value;
    }
}

TEST(SystemPointerSize, NoDisplayAndNoUsableEnvironmentIsUnreadable) {
    TempEnv env;
    const auto source = SystemPointerSize::create();
    for (const char* display : {"", ":9999"}) {
        env.set("DISPLAY", display);
        // 12px must not pass as 12, and 99999999999 does not fit a 32-bit int. With no server to
        // fall back on, the answer is unreadable rather than missing.
        for (const char* value : {"", "abc", "0", "-24", "12px", "99999999999"}) {
            env.set("XCURSOR_SIZE", value);
            EXPECT_EQ(source->read().kind, Kind::unreadable) << display << " / " << value;
        }
    }
}

// Xlib's stock handlers end the process when the server goes away. A server started after (which may take
// the same display number) is read on a new connection.
TEST(SystemPointerSize, ServerGoingAwayIsUnreadableNotFatal) {
    PrivateXServer server;
    if (!server.start()) GTEST_SKIP() << "needs Xvfb";
    TempEnv env;
    env.unset("XCURSOR_SIZE");
    env.set("DISPLAY", server.display());
    const auto source = SystemPointerSize::create();
    // A fresh server has no cursor size set. This read also makes sure the source is connected
    // before the stop; without it the next read would test a failed connection, not a lost one.
    EXPECT_EQ(source->read().kind, Kind::missing);
    server.stop();
    EXPECT_EQ(source->read().kind, Kind::unreadable);
    PrivateXServer next;
    ASSERT_TRUE(next.start());
    env.set("DISPLAY", next.display());
    EXPECT_EQ(source->read().kind, Kind::missing);
}

// Sets the root window's resource database on the test display; restores it afterwards.
class ResourceDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        display = XOpenDisplay(nullptr);
        if (!display) GTEST_SKIP() << "X display not reachable";
        env.unset("XCURSOR_SIZE");
        // Taken before a test changes anything. An empty optional records that there was no
        // property, which TearDown restores by deleting it instead of leaving an empty one.
        saved = property();
    }
    // gtest calls this even when SetUp skipped, and display is still null then. The old value has
    // to go back before the connection closes.
    void TearDown() override {
        if (!display) return;
        setProperty(saved);
        XCloseDisplay(display);
    }
    std::optional<QByteArray> property() {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so 1 << 20 asks for up to 4 MiB. An absent property
        // leaves type as None and one of another type reports that type; both come back as no
        // value.
        XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20, False,
                           XA_STRING, &type, &format, &count, &remaining, &data);
        std::optional<QByteArray> value;
        // Copied by count, which keeps zero bytes inside the value, and before XFree releases the
        // buffer.
        if (type == XA_STRING) value = QByteArray(reinterpret_cast<char*>(data), qsizetype(count));
        if (data) XFree(data);
        return value;
    }
    void setProperty(const std::optional<QByteArray>& value) {
        if (value)
            XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(value->constData()),
                            int(value->size()));
        else
            XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
        // Xlib queues requests. Waiting until the server has handled this one lets a source on its
        // own connection see the change at its next read.
        XSync(display, False);
    }

    TempEnv env;
    Display* display = nullptr;
    std::optional<QByteArray> saved;
};

TEST_F(ResourceDatabase, ReadsTheCursorSizeEntry) {
    // Of two entries the later one wins: 24 then 72 gives 72 / 24 = 3.0. Names must match exactly,
    // with no wildcard and no other case. The QByteArray case passes its length of 7 because a
    // zero byte inside would otherwise end it early.
    const struct {
        std::optional<QByteArray> database;
        Kind kind;
        double factor;
    } cases[] = {
        {"Xcursor.size:\t32\n", Kind::size, 32 / 24.0},
        {"Xft.dpi:\t96\nXcursor.size:\t48\nXcursor.theme:\tAdwaita\n", Kind::size, 2.0},
        {"  Xcursor.size  :   36  ", Kind::size, 1.5},
        {"Xcursor.size:\t24\nXcursor.size:\t72\n", Kind::size, 3.0},
        {"Xcursor.size:\tlarge\n", Kind::missing, 1.0},
        {"Xcursor.size:\t0\n", Kind::missing, 1.0},
        {"Xcursor.size:\n", Kind::missing, 1.0},
        {"Xcursor.sizes:\t32\n*Xcursor.size:\t32\nxcursor.size:\t32\n", Kind::missing, 1.0},
        {"Xcursor.theme:\tAdwaita\n", Kind::missing, 1.0},
        {QByteArray("\xff\0\n:::\n", 7), Kind::missing, 1.0},
        {std::nullopt, Kind::missing, 1.0},
    };
    const auto source = SystemPointerSize::create();
    for (const auto& c : cases) {
        setProperty(c.database);
        const auto reading = source->read();
        SCOPED_TRACE(c.database.value_or("(no property)").toStdString());
        EXPECT_EQ(reading.kind, c.kind);
        EXPECT_DOUBLE_EQ(reading.factor, c.factor);
    }
}

TEST_F(ResourceDatabase, UnusableEnvironmentFallsThroughToTheResource) {
    setProperty("Xcursor.size:\t48\n");
    const auto source = SystemPointerSize::create();
    for (const char* value : {"", "abc", "0", "-1"}) {
        env.set("XCURSOR_SIZE", value);
        const auto reading = source->read();
        EXPECT_EQ(reading.kind, Kind::size) << value;
        EXPECT_DOUBLE_EQ(reading.factor, 2.0) << value;
    }
    // The resource still says 48, so 3.0 rather than 2.0 shows the variable taking over again as
    // soon as it is usable.
    env.set("XCURSOR_SIZE", "72");
    EXPECT_DOUBLE_EQ(source->read().factor, 3.0);
}

TEST_F(ResourceDatabase, XrdbMergeIsSeenByAnOpenConnection) {
    setProperty(std::nullopt);
    const auto source = SystemPointerSize::create();
    EXPECT_EQ(source->read().kind, Kind::missing);
    QProcess xrdb;
    xrdb.start("xrdb", {"-merge", "-nocpp"});
    xrdb.write("Xcursor.size: 64\n");
    // xrdb reads its input to the end before it merges, so without this it would keep waiting. It
    // runs as a separate client, which makes this a change from another connection.
    xrdb.closeWriteChannel();
    if (!xrdb.waitForFinished() || xrdb.exitCode() != 0) GTEST_SKIP() << "xrdb not available";
    const auto reading = source->read();
    EXPECT_EQ(reading.kind, Kind::size);
    EXPECT_DOUBLE_EQ(reading.factor, 64 / 24.0);
}

// What a settings daemon or xrdb does to the root window's resources reaches a listener as one change of
// the size, and only a change of the size.
TEST_F(ResourceDatabase, ASizeChangeInTheResourcesIsAnnounced) {
    setProperty("Xcursor.size:\t24\n");
    const auto source = SystemPointerSize::create();
    int changes = 0;
    QObject::connect(source.get(), &SystemPointerSize::changed, [&] { ++changes; });
    setProperty("Xcursor.size:\t48\n");
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_DOUBLE_EQ(source->read().factor, 2.0);
    // The size stays 48 here, so this write must not count. With the next one the count goes from
    // 1 to 2, not to 3.
    setProperty("Xft.dpi:\t96\nXcursor.size:\t48\n");
    setProperty("Xcursor.size:\t32\n");
    ASSERT_TRUE(waitUntil([&] { return changes >= 2; }));
    // Changes arrive in order: once a later one is announced, an announcement of the dpi would be in too.
    setProperty("Xcursor.size:\t40\n");
    ASSERT_TRUE(waitUntil([&] { return changes >= 3; }));
    EXPECT_EQ(changes, 3) << "the dpi changed nothing that is read";
}

} // namespace
