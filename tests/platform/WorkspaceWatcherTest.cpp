#include "platform/x11/WorkspaceWatcher.h"

#include "common/EventLoopWait.h"
#include "common/PrivateXServer.h"
#include "common/TempEnv.h"
#include "platform/x11/XcbHandles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace Qt::Literals::StringLiterals;

// The window manager and xdotool answer slowly on a busy machine.
constexpr int windowWaitMs = 10000;

xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A desktop of the test's own: Xvfb with openbox, the desktop entry of TestApp, and what the
// watcher reported.
class WindowWatching : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.start({"-screen", "0", "640x480x24"})) GTEST_SKIP() << "needs Xvfb";
        env.set("DISPLAY", server.display());
        connection.reset(xcb_connect(server.display().constData(), nullptr));
        ASSERT_FALSE(xcb_connection_has_error(connection.get()));
        root = rootWindow(connection.get(), 0);
        // The temporary XDG_DATA_DIRS holds no themes, and openbox exits without one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        windowManager.setProcessEnvironment(environment);
        windowManager.start("openbox", {});
        if (!windowManager.waitForStarted()) GTEST_SKIP() << "needs openbox";
        ASSERT_TRUE(waitForWindowManager());
        installTestApp();
    }
    void TearDown() override {
        watcher.reset();
        windowManager.kill();
        windowManager.waitForFinished();
    }

    void installTestApp() {
        const QString dir = env.dataHome() + "/applications";
        QDir().mkpath(dir);
        QFile file(dir + "/org.example.TestApp.desktop");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Test App\nStartupWMClass=TestApp\n");
    }

    void watch() {
        watcher = WorkspaceWatcher::create();
        ASSERT_NE(watcher, nullptr);
        QObject::connect(watcher.get(), &WorkspaceWatcher::applicationLaunched,
                         [this](const QString& id) { launched.append(id); });
        QObject::connect(watcher.get(), &WorkspaceWatcher::applicationActivated,
                         [this](const QString& id) { activated.append(id); });
        QObject::connect(watcher.get(), &WorkspaceWatcher::activeSpaceChanged, [this] { ++spaceChanges; });
    }

    xcb_window_t open(const QByteArray& wmClass, const QByteArray& gtkApplicationId = {}) {
        xcb_connection_t* c = connection.get();
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(wmClass.size()), wmClass.constData());
        if (!gtkApplicationId.isEmpty())
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_GTK_APPLICATION_ID"),
                                atom(c, "UTF8_STRING"), 8, uint32_t(gtkApplicationId.size()),
                                gtkApplicationId.constData());
        xcb_map_window(c, window);
        xcb_flush(c);
        return window;
    }

    void close(xcb_window_t window) {
        xcb_destroy_window(connection.get(), window);
        xcb_flush(connection.get());
    }

    bool managed(xcb_window_t window) {
        xcb_connection_t* c = connection.get();
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024), nullptr));
        if (!reply || reply->format != 32) return false;
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        return std::find(windows, windows + xcb_get_property_value_length(reply.get()) / 4, window) !=
               windows + xcb_get_property_value_length(reply.get()) / 4;
    }

    // Openbox drops map requests that arrive while it is still starting; a window it manages and
    // forgets again shows it is ready, and leaves the client list as it was.
    bool waitForWindowManager() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const xcb_window_t probe = open("probe\0Probe\0"_ba);
            const bool ready = waitUntil([&] { return managed(probe); }, 200);
            close(probe);
            if (ready) return waitUntil([&] { return !managed(probe); }, windowWaitMs);
        }
        return false;
    }

    static bool xdotool(const QStringList& arguments) {
        QProcess process;
        process.start("xdotool", arguments);
        return process.waitForFinished(stretchedDeadline(5000)) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    static bool activate(xcb_window_t window) {
        return xdotool({"windowactivate", "--sync", QString::number(window)});
    }

    // As the window manager publishes it; openbox leaves a value it did not write alone.
    void setRootValue(const QByteArray& property, xcb_atom_t type, uint32_t value) {
        xcb_connection_t* c = connection.get();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom(c, property), type, 32, 1, &value);
        xcb_flush(c);
    }

    // Returns once the watcher has read every change made before: it reads the desktop after the others.
    bool settle() {
        const int changes = spaceChanges;
        setRootValue("_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, uint32_t(7 + changes));
        return waitUntil([&] { return spaceChanges == changes + 1; }, windowWaitMs);
    }
    void watchActiveWindow() {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection.get());
    }
    // The longest time between two changes of the active window since watchActiveWindow(): a passing
    // "no active window" lies within one such step.
    xcb_timestamp_t longestActiveWindowStep() {
        xcb_connection_t* c = connection.get();
        // A round trip, so that every change made before is among the events read.
        Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
        std::optional<xcb_timestamp_t> last;
        xcb_timestamp_t longest = 0;
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if ((event->response_type & eventTypeMask) != XCB_PROPERTY_NOTIFY || notify->window != root ||
                notify->atom != active)
                continue;
            if (last) longest = std::max(longest, xcb_timestamp_t(notify->time - *last));
            last = notify->time;
        }
        return longest;
    }

    // The server's clock, as a property change on a window of the test's own is stamped.
    xcb_timestamp_t serverTime() {
        xcb_connection_t* c = connection.get();
        if (clockWindow == XCB_NONE) {
            clockWindow = xcb_generate_id(c);
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(c, 0, clockWindow, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        }
        xcb_change_property(c, XCB_PROP_MODE_APPEND, clockWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(c);
        while (const Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if ((event->response_type & eventTypeMask) == XCB_PROPERTY_NOTIFY &&
                notify->window == clockWindow)
                return notify->time;
        }
        return XCB_CURRENT_TIME;
    }

    PrivateXServer server;
    TempEnv env;
    QProcess windowManager;
    XcbPtr connection;
    xcb_window_t root = XCB_NONE;
    xcb_window_t clockWindow = XCB_NONE;
    std::unique_ptr<WorkspaceWatcher> watcher;
    QStringList launched;
    QStringList activated;
    int spaceChanges = 0;
};

const QByteArray testApp = "testapp\0TestApp\0"_ba;
const QByteArray otherApp = "other\0OtherApp\0"_ba;

// An application's first window is its launch; a window of a running one is not, even a second
// time round after all its windows closed.
TEST_F(WindowWatching, FirstWindowOfAnApplicationIsItsLaunch) {
    watch();
    const xcb_window_t first = open(testApp);
    ASSERT_TRUE(waitUntil([this] { return launched.size() == 1; }, windowWaitMs));
    const xcb_window_t second = open(testApp);
    open(otherApp);
    ASSERT_TRUE(waitUntil([this] { return launched.size() == 2; }, windowWaitMs));
    close(first);
    close(second);
    open("third\0Third\0"_ba);
    ASSERT_TRUE(waitUntil([this] { return launched.size() == 3; }, windowWaitMs));
    open(testApp);
    ASSERT_TRUE(waitUntil([this] { return launched.size() == 4; }, windowWaitMs));
    runEventLoopFor(100);
    EXPECT_EQ(launched, QStringList({"org.example.TestApp", "OtherApp", "Third", "org.example.TestApp"}))
        << qPrintable(launched.join(", "));
}

TEST_F(WindowWatching, WindowsOpenBeforeWatchingAreNoLaunches) {
    const xcb_window_t earlier = open(testApp);
    ASSERT_TRUE(waitUntil([&] { return managed(earlier); }, windowWaitMs));
    watch();
    open(testApp);
    open(otherApp);
    ASSERT_TRUE(waitUntil([this] { return !launched.isEmpty(); }, windowWaitMs));
    runEventLoopFor(100);
    EXPECT_EQ(launched, QStringList({"OtherApp"})) << qPrintable(launched.join(", "));
}

// Read from the client windows, which openbox has reparented into its frames.
TEST_F(WindowWatching, NamesApplicationsByWhatTheirWindowsSay) {
    watch();
    open("unrelated\0Unrelated\0"_ba, "org.example.TestApp");
    open("huge\0" + QByteArray(64 * 1024, 'x') + '\0');
    open(otherApp);
    ASSERT_TRUE(waitUntil([this] { return launched.size() == 2; }, windowWaitMs));
    runEventLoopFor(100);
    EXPECT_EQ(launched, QStringList({"org.example.TestApp", "OtherApp"})) << qPrintable(launched.join(", "));
}

// Moving between windows of the application already in front is no activation.
TEST_F(WindowWatching, ActivationReportsTheApplicationNowInFront) {
    watch();
    const xcb_window_t first = open(testApp);
    const xcb_window_t second = open(testApp);
    const xcb_window_t other = open(otherApp);
    ASSERT_TRUE(waitUntil([&] { return managed(first) && managed(second) && managed(other); }, windowWaitMs));
    ASSERT_TRUE(activate(first));
    ASSERT_TRUE(waitUntil([this] { return activated.value(activated.size() - 1) == "org.example.TestApp"; },
                          windowWaitMs));
    ASSERT_TRUE(settle());
    activated.clear();
    watchActiveWindow();
    ASSERT_TRUE(activate(second));
    ASSERT_TRUE(settle());
    // On a busy machine openbox's passing "no active window" may last as long as a click on the desktop,
    // after which the application counts as coming back.
    if (longestActiveWindowStep() < WorkspaceWatcher::switchGapMs) {
        EXPECT_TRUE(activated.isEmpty()) << qPrintable(activated.join(", "));
    }
    activated.clear();
    ASSERT_TRUE(activate(other));
    ASSERT_TRUE(
        waitUntil([this] { return activated.value(activated.size() - 1) == "OtherApp"; }, windowWaitMs))
        << qPrintable(activated.join(", "));
    ASSERT_TRUE(activate(first));
    ASSERT_TRUE(settle());
    EXPECT_EQ(activated, QStringList({"OtherApp", "org.example.TestApp"}))
        << qPrintable(activated.join(", "));
}

// After a click on the desktop no window is active: the application comes to the front again with the
// window that was active before or with another of its own. Openbox's passing gaps are shorter.
TEST_F(WindowWatching, ApplicationComingBackAfterNoActiveWindowIsActivated) {
    watch();
    const xcb_window_t first = open(testApp);
    const xcb_window_t second = open(testApp);
    ASSERT_TRUE(waitUntil([&] { return managed(first) && managed(second); }, windowWaitMs));
    ASSERT_TRUE(activate(first));
    ASSERT_TRUE(waitUntil([this] { return activated == QStringList{"org.example.TestApp"}; }, windowWaitMs))
        << qPrintable(activated.join(", "));
    ASSERT_TRUE(settle());
    const std::pair<const char*, xcb_window_t> returns[] = {{"the same window", first},
                                                            {"another of its windows", second}};
    for (const auto& [what, window] : returns) {
        setRootValue("_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, XCB_NONE);
        const xcb_timestamp_t gapStart = serverTime();
        ASSERT_TRUE(settle()) << what;
        ASSERT_TRUE(waitUntil([&] { return serverTime() - gapStart > 300; }, windowWaitMs)) << what;
        const qsizetype count = activated.size();
        setRootValue("_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, window);
        EXPECT_TRUE(waitUntil([&] { return activated.size() == count + 1; }, windowWaitMs))
            << what << ": " << qPrintable(activated.join(", "));
    }
}

TEST_F(WindowWatching, SwitchingDesktopsChangesTheActiveSpace) {
    watch();
    ASSERT_TRUE(xdotool({"set_desktop", "1"}));
    ASSERT_TRUE(waitUntil([this] { return spaceChanges == 1; }, windowWaitMs));
    ASSERT_TRUE(xdotool({"set_desktop", "1"}));
    ASSERT_TRUE(xdotool({"set_desktop", "0"}));
    ASSERT_TRUE(waitUntil([this] { return spaceChanges == 2; }, windowWaitMs));
    runEventLoopFor(100);
    EXPECT_EQ(spaceChanges, 2);
}

TEST_F(WindowWatching, ServerGoingAwayIsNotFatal) {
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "Qt's xcb plugin ends the process when any X connection breaks";
    watch();
    open(testApp);
    ASSERT_TRUE(waitUntil([this] { return launched.size() == 1; }, windowWaitMs));
    server.kill();
    runEventLoopFor(200);
    EXPECT_EQ(launched.size(), 1);
}

TEST(WorkspaceWatcher, NoDisplayGivesNoWatcher) {
    TempEnv env;
    for (const char* display : {"", ":9999"}) {
        env.set("DISPLAY", display);
        EXPECT_EQ(WorkspaceWatcher::create(), nullptr) << display;
    }
}

} // namespace
