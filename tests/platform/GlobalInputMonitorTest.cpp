#include "platform/x11/GlobalInputMonitor.h"

#include "common/EventLoopWait.h"
#include "common/PrivateXServer.h"
#include "common/TempEnv.h"
#include "platform/x11/OverlaySurface.h"
#include "platform/x11/Pointer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QList>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

// Xlib defines macros such as None and Bool that gtest uses as names, so it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Kind = GlobalInputMonitor::PointerEventKind;

struct PointerRecord {
    Kind kind;
    QPoint position;
    bool operator==(const PointerRecord&) const = default;
};

// Injects input with XTest on its own connection and records what a monitor reports.
class GlobalInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        display = XOpenDisplay(nullptr);
        if (!display) GTEST_SKIP() << "X display not reachable";
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor)) GTEST_SKIP() << "needs XTest";
        Pointer::warp({400, 300});
        startMonitor();
    }
    void TearDown() override {
        monitor.reset();
        if (display) XCloseDisplay(display);
    }

    void startMonitor() {
        monitor = GlobalInputMonitor::create();
        ASSERT_NE(monitor, nullptr);
        QObject::connect(monitor.get(), &GlobalInputMonitor::pointerEvent,
                         [this](Kind kind, QPoint position) {
                             pointer.append({kind, position});
                         });
        QObject::connect(monitor.get(), &GlobalInputMonitor::keyDown,
                         [this](bool commandHeld) { keys.append(commandHeld); });
    }

    void moveBy(int dx, int dy) { XTestFakeRelativeMotionEvent(display, dx, dy, CurrentTime); }
    void button(unsigned int number, bool down) { XTestFakeButtonEvent(display, number, down, CurrentTime); }
    KeyCode keycode(KeySym sym) { return XKeysymToKeycode(display, sym); }
    void key(KeySym sym, bool down) { XTestFakeKeyEvent(display, keycode(sym), down, CurrentTime); }
    void tap(KeySym sym) {
        key(sym, true);
        key(sym, false);
    }
    void send() { XSync(display, False); }

    qsizetype count(Kind kind) const {
        return std::count_if(pointer.begin(), pointer.end(),
                             [kind](const auto& r) { return r.kind == kind; });
    }

    Display* display = nullptr;
    std::unique_ptr<GlobalInputMonitor> monitor;
    QList<PointerRecord> pointer;
    QList<bool> keys;
};

// Small steps stay under the server's acceleration threshold, so the arithmetic is exact.
TEST_F(GlobalInput, RelativeMotionReportsWhereThePointerEnded) {
    for (int i = 0; i < 20; ++i)
        moveBy(2, 1);
    send();
    const QPoint expected(440, 320);
    ASSERT_TRUE(waitUntil([&] { return !pointer.isEmpty() && pointer.last().position == expected; }));
    EXPECT_EQ(Pointer::location(), expected);
    EXPECT_EQ(count(Kind::moved), pointer.size());
}

TEST_F(GlobalInput, BurstIsCoalescedToFewMovesEndingAtTheLastPosition) {
    for (int i = 0; i < 200; ++i)
        moveBy(i % 2 ? 1 : -1, 1);
    tap(XK_a); // marks the end of the burst
    send();
    ASSERT_TRUE(waitUntil([&] { return !keys.isEmpty(); }));
    ASSERT_FALSE(pointer.isEmpty());
    EXPECT_LT(pointer.size(), 20);
    EXPECT_EQ(pointer.last(), (PointerRecord{Kind::moved, {400, 500}}));
}

TEST_F(GlobalInput, ButtonsAreReportedByKindAtThePointer) {
    const struct {
        unsigned int button;
        Kind kind;
    } cases[] = {{1, Kind::buttonDown}, {2, Kind::buttonDown}, {3, Kind::buttonDown},
                 {4, Kind::scroll},     {5, Kind::scroll},     {6, Kind::scroll},
                 {7, Kind::scroll},     {8, Kind::buttonDown}, {9, Kind::buttonDown}};
    QList<PointerRecord> expected;
    for (const auto& c : cases) {
        button(c.button, true);
        button(c.button, false);
        expected.append({c.kind, {400, 300}});
    }
    send();
    ASSERT_TRUE(waitUntil([&] { return pointer.size() >= expected.size(); }));
    runEventLoopFor(100);
    EXPECT_EQ(pointer, expected);
}

TEST_F(GlobalInput, MotionWithAButtonHeldIsADrag) {
    for (unsigned int held : {1u, 3u, 8u}) {
        SCOPED_TRACE(held);
        pointer.clear();
        button(held, true);
        moveBy(3, 0);
        send();
        ASSERT_TRUE(waitUntil([&] { return count(Kind::dragged) > 0; }));
        EXPECT_EQ(pointer.first().kind, Kind::buttonDown);
        button(held, false);
        moveBy(-3, 0);
        send();
        ASSERT_TRUE(waitUntil([&] { return count(Kind::moved) > 0; }));
        EXPECT_EQ(pointer.last(), (PointerRecord{Kind::moved, {400, 300}}));
    }
}

TEST_F(GlobalInput, MoveIsPlacedAmongPressesWhereTheMotionCame) {
    // A press, motion and a second press read together keep their order around the move. Should the
    // server split them over two reads, repeated moves are folded so the order is still what is checked.
    button(1, true);
    moveBy(2, 0);
    moveBy(2, 0);
    button(1, false);
    button(4, true);
    button(4, false);
    send();
    ASSERT_TRUE(waitUntil([&] { return count(Kind::scroll) > 0; }));
    QList<Kind> kinds;
    for (const auto& record : pointer)
        if (kinds.isEmpty() || kinds.last() != record.kind) kinds.append(record.kind);
    EXPECT_EQ(kinds, (QList<Kind>{Kind::buttonDown, Kind::dragged, Kind::scroll}));
}

TEST_F(GlobalInput, KeysReportWhetherSuperIsHeldAndModifiersAloneReportNothing) {
    const struct {
        QList<KeySym> held;
        bool commandHeld;
    } cases[] = {
        {{}, false},          {{XK_Super_L}, true},
        {{XK_Super_R}, true}, {{XK_Control_L}, false},
        {{XK_Alt_L}, false},  {{XK_Shift_L, XK_Super_L}, true},
    };
    QList<bool> expected;
    for (const auto& c : cases) {
        for (KeySym sym : c.held)
            key(sym, true);
        tap(XK_a);
        for (KeySym sym : c.held)
            key(sym, false);
        expected.append(c.commandHeld);
    }
    // Lock keys are tapped twice to leave their state as it was.
    for (KeySym sym : {XK_Shift_L, XK_Shift_R, XK_Control_R, XK_Super_L, XK_Alt_R, XK_ISO_Level3_Shift,
                       XK_Caps_Lock, XK_Caps_Lock, XK_Num_Lock, XK_Num_Lock, XK_Scroll_Lock, XK_Scroll_Lock})
        if (keycode(sym)) tap(sym);
    tap(XK_b);
    expected.append(false);
    send();
    ASSERT_TRUE(waitUntil([&] { return keys.size() >= expected.size(); }));
    runEventLoopFor(100);
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(pointer.isEmpty());
}

TEST_F(GlobalInput, SuperHeldBeforeWatchingStartsCounts) {
    key(XK_Super_L, true);
    send();
    startMonitor();
    keys.clear();
    tap(XK_a);
    key(XK_Super_L, false);
    tap(XK_a);
    send();
    ASSERT_TRUE(waitUntil([&] { return keys.size() >= 2; }));
    EXPECT_EQ(keys, (QList<bool>{true, false}));
}

// A key taken out of Mod4 while watching no longer counts as Super.
TEST_F(GlobalInput, FollowsModifierMapChanges) {
    XModifierKeymap* saved = XGetModifierMapping(display);
    XModifierKeymap* changed = XGetModifierMapping(display);
    const KeyCode superLeft = keycode(XK_Super_L);
    for (int i = 0; i < changed->max_keypermod; ++i) {
        KeyCode& entry = changed->modifiermap[Mod4MapIndex * changed->max_keypermod + i];
        if (entry == superLeft) entry = 0;
    }
    ASSERT_EQ(XSetModifierMapping(display, changed), MappingSuccess);
    XFreeModifiermap(changed);
    key(XK_Super_L, true);
    tap(XK_a);
    key(XK_Super_L, false);
    send();
    const bool reported = waitUntil([&] { return !keys.isEmpty(); });
    XSetModifierMapping(display, saved);
    XFreeModifiermap(saved);
    XSync(display, False);
    ASSERT_TRUE(reported);
    EXPECT_EQ(keys, QList<bool>{false});
}

// Stopping the watch from a slot is a normal reaction to a key; the rest of the batch must not be
// delivered by a deleted monitor.
TEST_F(GlobalInput, ReceiverMayDeleteTheMonitorMidBatch) {
    QObject::connect(monitor.get(), &GlobalInputMonitor::keyDown, [this] { monitor.reset(); });
    tap(XK_a);
    button(1, true);
    button(1, false);
    tap(XK_b);
    send();
    ASSERT_TRUE(waitUntil([&] { return monitor == nullptr; }));
    runEventLoopFor(100);
    EXPECT_EQ(keys, QList<bool>{false});
    EXPECT_TRUE(pointer.isEmpty());
}

// The overlay's window is moved on the connection the pointer is read from, and a move may read input
// waiting on the socket along the way; that input must still be reported without waiting for more.
TEST_F(GlobalInput, InputReadWhileTheOverlayMovesIsStillReported) {
    const auto surface = OverlaySurface::create(QStringLiteral("moved while input waits"));
    ASSERT_NE(surface, nullptr);
    moveBy(5, 0);
    send();
    surface->setGeometry(QRect(10, 10, 20, 20));
    // Whatever the surface's creation reported comes first; the move must follow without more input.
    const PointerRecord moved{Kind::moved, {405, 300}};
    EXPECT_TRUE(waitUntil([&] { return pointer.contains(moved); }, 2000));
}

// A follower takes motion alone on the monitor's thread. Motion that comes after a press the main thread
// has not handled yet stays with the main thread, in order; the follower has motion again once the main
// thread has caught up.
TEST_F(GlobalInput, AFollowerTakesMotionAloneAndNothingOvertakesAPress) {
    std::mutex lock;
    std::condition_variable changed;
    QList<QPoint> followed;
    std::thread::id followerThread;
    bool release = false;
    monitor->setFollower([&](QPoint position) {
        std::unique_lock guard(lock);
        followed.append(position);
        followerThread = std::this_thread::get_id();
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
        return true;
    });
    const auto followedCount = [&](qsizetype count, std::chrono::milliseconds timeout) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, timeout, [&] { return followed.size() >= count; });
    };
    moveBy(3, 0);
    send();
    // The follower holds the monitor's thread until the press is waiting; the main thread's loop does not
    // run meanwhile, so the press stays unhandled.
    ASSERT_TRUE(followedCount(1, std::chrono::seconds(5)));
    button(1, true);
    send();
    {
        const std::lock_guard guard(lock);
        release = true;
    }
    changed.notify_all();
    // Gives the thread time to take the press in a read of its own, so the motion comes in a later one;
    // no state shows that without the main loop running. Read together, they stay in order too.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    moveBy(3, 0);
    send();
    EXPECT_FALSE(followedCount(2, std::chrono::milliseconds(300))) << "a motion overtook the press";
    button(1, false);
    // The release is not reported; a key pressed after it is, and once that is reported the main thread has
    // dealt with the release too, so the next motion is the follower's. A loaded machine may hand the two
    // over in separate reads, so the drag alone does not show it.
    key(XK_a, true);
    send();
    const auto releaseKey = qScopeGuard([&] {
        key(XK_a, false);
        send();
    });
    ASSERT_TRUE(waitUntil([&] { return count(Kind::dragged) > 0 && !keys.isEmpty(); }));
    EXPECT_EQ(pointer, (QList<PointerRecord>{{Kind::buttonDown, {406, 300}}, {Kind::dragged, {406, 300}}}));
    moveBy(3, 0);
    send();
    ASSERT_TRUE(followedCount(2, std::chrono::seconds(5)));
    // A motion wrongly reported as well would arrive now: the absence is what is checked.
    runEventLoopFor(50);
    const std::lock_guard guard(lock);
    EXPECT_EQ(followed, (QList<QPoint>{{403, 300}, {409, 300}}));
    EXPECT_NE(followerThread, std::this_thread::get_id());
    EXPECT_EQ(pointer.size(), 2) << "motion the follower took is not reported";
}

TEST_F(GlobalInput, MotionTheFollowerRefusesOrAfterItIsRemovedIsReported) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed);
        monitor->setFollower([](QPoint) { return false; });
        if (removed) monitor->setFollower(nullptr);
        pointer.clear();
        moveBy(4, 0);
        send();
        const QPoint expected = Pointer::location();
        ASSERT_TRUE(waitUntil([&] { return !pointer.isEmpty() && pointer.last().position == expected; }));
    }
}

// Xlib's stock handling ends the process when the server goes away.
TEST(GlobalInputMonitor, ServerGoingAwayIsNotFatal) {
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "Qt's xcb plugin ends the process when any X connection breaks";
    PrivateXServer server;
    if (!server.start()) GTEST_SKIP() << "needs Xvfb";
    TempEnv env;
    env.set("DISPLAY", server.display());
    const auto monitor = GlobalInputMonitor::create();
    ASSERT_NE(monitor, nullptr);
    server.kill();
    runEventLoopFor(200);
    SUCCEED();
}

TEST(GlobalInputMonitor, NoDisplayGivesNoMonitor) {
    TempEnv env;
    for (const char* display : {"", ":9999"}) {
        env.set("DISPLAY", display);
        EXPECT_EQ(GlobalInputMonitor::create(), nullptr) << display;
    }
}

} // namespace
