#include "platform/x11/HotKeyServer.h"

#include "common/EventLoopWait.h"
#include "common/PrivateXServer.h"
#include "common/TempEnv.h"
#include "fakes/FakeHotKeyServer.h"
#include "platform/x11/X11HotKeyServer.h"
#include "platform/x11/XcbHandles.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

// Xlib defines macros such as None and Bool that gtest uses as names, so it comes last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr quint16 upKey = 126, downKey = 125;
// Command+Control: the window manager of the test display (openbox) holds Super+Shift+arrows itself.
constexpr quint64 commandControl = 0x140000;
constexpr quint16 rawKeycodeFlag = 0x8000;
constexpr uint16_t superControl = XCB_MOD_MASK_4 | XCB_MOD_MASK_CONTROL;

struct Report {
    bool press;
    qint64 identifier;
    bool operator==(const Report&) const = default;
};
const QList<Report> tappedUp{{true, 0}, {false, 0}};

void PrintTo(const Report& report, std::ostream* out) {
    *out << (report.press ? "pressed(" : "released(") << report.identifier << ")";
}

// Presses keys with XTest, records what a fresh server reports, and plays a second client that
// competes for the same combinations.
class HotKeyGrabs : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        display = XOpenDisplay(nullptr);
        if (!display) GTEST_SKIP() << "X display not reachable";
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor)) GTEST_SKIP() << "needs XTest";
        other.reset(xcb_connect(nullptr, nullptr));
        ASSERT_FALSE(xcb_connection_has_error(other.get()));
        otherRoot = rootWindow(other.get(), 0);
        server = X11HotKeyServer::create();
        ASSERT_NE(server, nullptr);
        QObject::connect(server.get(), &HotKeyServer::pressed, [this](qint64 id) {
            reports.append({true, id});
        });
        QObject::connect(server.get(), &HotKeyServer::released, [this](qint64 id) {
            reports.append({false, id});
        });
    }
    void TearDown() override {
        server.reset();
        other.reset();
        if (display) XCloseDisplay(display);
    }

    KeyCode keycode(KeySym sym) const { return XKeysymToKeycode(display, sym); }
    void key(KeySym sym, bool down) { XTestFakeKeyEvent(display, keycode(sym), down, CurrentTime); }
    void tap(KeySym sym) {
        key(sym, true);
        key(sym, false);
        XSync(display, False);
    }
    void tapWithSuperControl(KeySym sym) {
        key(XK_Super_L, true);
        key(XK_Control_L, true);
        tap(sym);
        key(XK_Control_L, false);
        key(XK_Super_L, false);
        XSync(display, False);
    }
    // Taps the combination and returns what was reported for it.
    QList<Report> reportsForTap(KeySym sym) {
        reports.clear();
        tapWithSuperControl(sym);
        waitUntil([&] { return reports.size() >= 2; }, 1000);
        runEventLoopFor(100);
        return std::exchange(reports, {});
    }

    // Tries every lock variant, keeping none of them.
    bool otherCanGrab(KeySym sym, uint16_t modifiers) {
        bool granted = true;
        for (const uint16_t locks :
             {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}) {
            granted &= otherGrab(sym, modifiers | locks);
            otherUngrab(sym, modifiers | locks);
        }
        return granted;
    }
    bool otherGrab(KeySym sym, uint16_t modifiers) {
        const Reply<xcb_generic_error_t> error(xcb_request_check(
            other.get(), xcb_grab_key_checked(other.get(), 0, otherRoot, modifiers, keycode(sym),
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        return !error;
    }
    // Waits for the server, which may otherwise still hold the grab when the next client asks.
    void otherUngrab(KeySym sym, uint16_t modifiers) {
        const Reply<xcb_generic_error_t> error(xcb_request_check(
            other.get(), xcb_ungrab_key_checked(other.get(), keycode(sym), otherRoot, modifiers)));
    }

    Display* display = nullptr;
    XcbPtr other;
    xcb_window_t otherRoot = XCB_NONE;
    std::unique_ptr<X11HotKeyServer> server;
    QList<Report> reports;
};

// Each lock key is tapped on before the hot key and off again after it.
TEST_F(HotKeyGrabs, PressAndReleaseAreReportedOnceInEveryLockState) {
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
    const QList<QList<KeySym>> lockStates{{}, {XK_Num_Lock}, {XK_Caps_Lock}, {XK_Num_Lock, XK_Caps_Lock}};
    for (const QList<KeySym>& locks : lockStates) {
        for (const KeySym lock : locks)
            tap(lock);
        const QList<Report> seen = reportsForTap(XK_Up);
        for (const KeySym lock : locks)
            tap(lock);
        EXPECT_EQ(seen, tappedUp) << "locks on: " << locks.size();
    }
}

TEST_F(HotKeyGrabs, HeldKeyReportsOnePressAndOneRelease) {
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, false), HotKeyServer::success);
    unsigned int delay = 0, interval = 0;
    ASSERT_TRUE(XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval));
    // A short delay, so the key surely repeats several times while held.
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 100, 20);
    XAutoRepeatOn(display);
    key(XK_Super_L, true);
    key(XK_Control_L, true);
    key(XK_Up, true);
    XSync(display, False);
    runEventLoopFor(600);
    key(XK_Up, false);
    key(XK_Control_L, false);
    key(XK_Super_L, false);
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delay, interval);
    XSync(display, False);
    runEventLoopFor(200);
    EXPECT_EQ(reports, tappedUp);
}

// The modifiers released before the key must not lose the release.
TEST_F(HotKeyGrabs, ReleaseIsReportedWhenModifiersGoFirst) {
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, false), HotKeyServer::success);
    key(XK_Super_L, true);
    key(XK_Control_L, true);
    key(XK_Up, true);
    key(XK_Control_L, false);
    key(XK_Super_L, false);
    key(XK_Up, false);
    XSync(display, False);
    waitUntil([&] { return reports.size() >= 2; }, 1000);
    EXPECT_EQ(reports, tappedUp);
}

TEST_F(HotKeyGrabs, CombinationHeldByAnotherClientIsRefusedAsAWhole) {
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
    ASSERT_TRUE(otherGrab(XK_Down, superControl));
    EXPECT_EQ(server->registerHotKey(1, downKey, commandControl, true), HotKeyServer::refused);
    otherUngrab(XK_Down, superControl);
    // The lock variants granted before the refusal were given back.
    EXPECT_TRUE(otherCanGrab(XK_Down, superControl));
    EXPECT_EQ(reportsForTap(XK_Up), tappedUp);
    // The refused id was not kept.
    EXPECT_EQ(server->registerHotKey(1, downKey, commandControl, true), HotKeyServer::success);
    EXPECT_FALSE(otherCanGrab(XK_Down, superControl));
}

TEST_F(HotKeyGrabs, SecondRegistrationOfAnIdOrACombinationIsRefused) {
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
    struct Case {
        qint64 identifier;
        quint16 keyCode;
        quint64 flags;
        int result;
    };
    const Case cases[] = {
        {0, downKey, commandControl, HotKeyServer::duplicateIdentifier},
        {1, upKey, commandControl, HotKeyServer::takenHere},
        // The number-pad bit has no X modifier, so this is the same combination.
        {2, upKey, commandControl | 0x200000, HotKeyServer::takenHere},
        {3, quint16(rawKeycodeFlag | 0), commandControl, HotKeyServer::unknownKey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server->registerHotKey(c.identifier, c.keyCode, c.flags, true), c.result) << c.identifier;
    EXPECT_TRUE(otherCanGrab(XK_Down, superControl));
    EXPECT_EQ(reportsForTap(XK_Up), tappedUp);
    EXPECT_EQ(reportsForTap(XK_Down), QList<Report>{});
}

// Each flag takes exactly its own X modifier (checked on K, which no window manager binding uses).
TEST_F(HotKeyGrabs, ModifierFlagsTakeTheirXModifiers) {
    constexpr quint16 kKey = 0x28;
    const std::pair<quint64, uint16_t> modifiers[] = {
        {0x20000, XCB_MOD_MASK_SHIFT}, {0x40000, XCB_MOD_MASK_CONTROL}, {0x80000, XCB_MOD_MASK_1},
        {0x100000, XCB_MOD_MASK_4},    {0x10000, XCB_MOD_MASK_LOCK},
    };
    for (const auto& [flag, mask] : modifiers) {
        ASSERT_EQ(server->registerHotKey(0, kKey, flag, true), HotKeyServer::success) << flag;
        for (const auto& [otherFlag, otherMask] : modifiers)
            EXPECT_EQ(otherCanGrab(XK_k, otherMask), otherMask != mask) << flag << " vs " << otherFlag;
        server->removeHotKey(0);
    }
}

TEST_F(HotKeyGrabs, CodesWithoutAKeyAreUnknown) {
    for (const quint16 code :
         {quint16(0x7fff), quint16(rawKeycodeFlag | 0x7fff), quint16(rawKeycodeFlag | 3)})
        EXPECT_EQ(server->registerHotKey(0, code, commandControl, true), HotKeyServer::unknownKey) << code;
    EXPECT_FALSE(server->isHotKeyEnabled(0));
}

TEST_F(HotKeyGrabs, RawKeycodeIsGrabbedAsIs) {
    const quint16 raw = rawKeycodeFlag | keycode(XK_Up);
    ASSERT_EQ(server->registerHotKey(0, raw, commandControl, true), HotKeyServer::success);
    EXPECT_EQ(reportsForTap(XK_Up), tappedUp);
}

// Whatever turns a hot key off gives the key back to other clients, and turning it on takes it again.
TEST_F(HotKeyGrabs, TurnedOffHotKeyIsUngrabbedAndComesBack) {
    struct Case {
        const char* name;
        std::function<void(HotKeyServer&)> off, on;
    };
    const Case cases[] = {
        {"remove", [](HotKeyServer& s) { s.removeHotKey(0); },
         [](HotKeyServer& s) {
             ASSERT_EQ(s.registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
         }},
        {"disable", [](HotKeyServer& s) { s.setHotKeyEnabled(0, false); },
         [](HotKeyServer& s) { s.setHotKeyEnabled(0, true); }},
        {"mode", [](HotKeyServer& s) { s.setOperatingMode(HotKeyServer::OperatingMode::disabled); },
         [](HotKeyServer& s) { s.setOperatingMode(HotKeyServer::OperatingMode::enabled); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
        c.off(*server);
        EXPECT_TRUE(otherCanGrab(XK_Up, superControl));
        EXPECT_EQ(reportsForTap(XK_Up), QList<Report>{});
        c.on(*server);
        EXPECT_FALSE(otherCanGrab(XK_Up, superControl));
        EXPECT_EQ(reportsForTap(XK_Up), tappedUp);
        server->removeHotKey(0);
    }
}

TEST_F(HotKeyGrabs, StateQueriesFollowChanges) {
    using Mode = HotKeyServer::OperatingMode;
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
    EXPECT_TRUE(server->isHotKeyEnabled(0));
    EXPECT_FALSE(server->isHotKeyEnabled(7));
    server->setHotKeyEnabled(0, false);
    EXPECT_FALSE(server->isHotKeyEnabled(0));
    server->setHotKeyEnabled(7, true);
    server->removeHotKey(7);
    EXPECT_FALSE(server->isHotKeyEnabled(7));
    EXPECT_EQ(server->operatingMode(), Mode::enabled);
    server->setOperatingMode(Mode::disabled);
    EXPECT_EQ(server->operatingMode(), Mode::disabled);
    // Turned on while the whole server is off: still no grab until the mode comes back.
    server->setHotKeyEnabled(0, true);
    EXPECT_TRUE(otherCanGrab(XK_Up, superControl));
    ASSERT_EQ(server->registerHotKey(1, downKey, commandControl, true), HotKeyServer::success);
    EXPECT_TRUE(otherCanGrab(XK_Down, superControl));
    server->setOperatingMode(Mode::enabled);
    EXPECT_FALSE(otherCanGrab(XK_Up, superControl));
    EXPECT_FALSE(otherCanGrab(XK_Down, superControl));
}

// Moving Num Lock to another modifier changes which grabs are needed; the server must follow.
TEST_F(HotKeyGrabs, ModifierMappingChangeRegrabs) {
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
    XModifierKeymap* saved = XGetModifierMapping(display);
    XModifierKeymap* changed = XGetModifierMapping(display);
    const KeyCode numLock = keycode(XK_Num_Lock);
    for (int i = 0; i < changed->max_keypermod; ++i) {
        KeyCode& entry = changed->modifiermap[Mod2MapIndex * changed->max_keypermod + i];
        if (entry == numLock) entry = 0;
    }
    changed = XInsertModifiermapEntry(changed, numLock, Mod3MapIndex);
    ASSERT_EQ(XSetModifierMapping(display, changed), MappingSuccess);
    XFreeModifiermap(changed);
    XSync(display, False);
    // The server grabs anew once the change reaches it; until then a tap with Num Lock on is not ours.
    const auto tapWithNumLockArrives = [&] {
        return waitUntil(
            [&] {
                tap(XK_Num_Lock);
                const QList<Report> seen = reportsForTap(XK_Up);
                tap(XK_Num_Lock);
                return seen == tappedUp;
            },
            10000);
    };
    EXPECT_TRUE(tapWithNumLockArrives()) << "Num Lock on the third modifier";
    XSetModifierMapping(display, saved);
    XFreeModifiermap(saved);
    XSync(display, False);
    EXPECT_TRUE(tapWithNumLockArrives()) << "Num Lock back on the second modifier";
    EXPECT_EQ(reportsForTap(XK_Up), tappedUp);
}

// Stopping from a slot is a normal reaction to a hot key; the rest of the batch must not be
// delivered by a deleted server.
TEST_F(HotKeyGrabs, ReceiverMayDeleteTheServerMidBatch) {
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
    QObject::connect(server.get(), &HotKeyServer::pressed, [this] { server.reset(); });
    tapWithSuperControl(XK_Up);
    tapWithSuperControl(XK_Up);
    ASSERT_TRUE(waitUntil([&] { return server == nullptr; }));
    runEventLoopFor(100);
    EXPECT_EQ(reports, (QList<Report>{{true, 0}}));
}

TEST(HotKeyServer, ServerGoingAwayIsNotFatal) {
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "Qt's xcb plugin ends the process when any X connection breaks";
    PrivateXServer display;
    if (!display.start()) GTEST_SKIP() << "needs Xvfb";
    TempEnv env;
    env.set("DISPLAY", display.display());
    const auto server = X11HotKeyServer::create();
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(server->registerHotKey(0, upKey, commandControl, true), HotKeyServer::success);
    display.kill();
    runEventLoopFor(200);
    EXPECT_EQ(server->registerHotKey(1, downKey, commandControl, true), HotKeyServer::refused);
    server->setHotKeyEnabled(0, false);
    server->setOperatingMode(HotKeyServer::OperatingMode::disabled);
    server->setOperatingMode(HotKeyServer::OperatingMode::enabled);
    server->removeHotKey(0);
    runEventLoopFor(100);
}

TEST(HotKeyServer, NoDisplayGivesNoServer) {
    TempEnv env;
    for (const char* display : {"", ":9999"}) {
        env.set("DISPLAY", display);
        EXPECT_EQ(X11HotKeyServer::create(), nullptr) << display;
    }
}

TEST(HotKeyServer, SharedServerCanBeReplacedByAFake) {
    auto fake = std::make_unique<FakeHotKeyServer>();
    HotKeyServer::setShared(fake.get());
    EXPECT_EQ(HotKeyServer::shared(), fake.get());
    // A deleted replacement is never handed out; the X11 server takes over, created once.
    fake.reset();
    HotKeyServer* const real = HotKeyServer::shared();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        EXPECT_EQ(real, nullptr);
    } else {
        EXPECT_NE(dynamic_cast<X11HotKeyServer*>(real), nullptr);
        EXPECT_EQ(HotKeyServer::shared(), real);
    }
}

} // namespace
