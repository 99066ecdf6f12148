#include "overlay/CursorAppsVC.h"

#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "fakes/FakeScreens.h"
#include "fakes/FakeWallClock.h"
#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"
#include "platform/common/Screens.h"
#include "settings/AppConfig.h"
#include "settings/ClockFormatting.h"
#include "ui/TimeScale.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {
// The still timer runs on real time: a gap this long between two moves lets it come due, and such a round of
// moves is made again, up to this many times.
constexpr qint64 stall = 800;
constexpr int stalledRounds = 5;

class OverlayContent : public ::testing::Test {
protected:
    OverlayContent()
        : vc(model, window) {
        vc.viewWillAppear();
        vc.viewDidAppear();
    }
    // Lets the running fade finish, however slow the machine.
    double settle() {
        EXPECT_TRUE(waitUntil([this] { return !vc.fading(); }, 3000));
        return window.containerOpacity();
    }
    TempEnv env;
    ViewModel model;
    CursorAppsWindow window;
    CursorAppsVC vc;
};
} // namespace

TEST_F(OverlayContent, TypingHidesUntilThePointerMovesAgain) {
    vc.pointerDidMove();
    EXPECT_DOUBLE_EQ(settle(), 0.2);
    vc.hideForTyping();
    EXPECT_TRUE(vc.hiddenForTyping);
    EXPECT_FALSE(vc.stillTimerActive()) << "typing cancels the still timer";
    EXPECT_DOUBLE_EQ(settle(), 0);
    vc.pointerDidMove();
    EXPECT_DOUBLE_EQ(settle(), 0) << "movement alone does not bring them back";
    vc.unhideAfterTyping();
    EXPECT_FALSE(vc.hiddenForTyping);
    EXPECT_TRUE(vc.stillTimerActive());
    EXPECT_DOUBLE_EQ(settle(), 0.2);
    EXPECT_TRUE(waitUntil([this] { return window.containerOpacity() == 1.0; }, 4000))
        << "the still fade follows a second after the last move";
}

// Each move puts the still fade off until a second after it, however long the pointer keeps moving.
// A round in which the machine stalled for most of a second between two moves shows nothing and is moved
// again.
TEST_F(OverlayContent, MovingKeepsTheMovingOpacityUntilASecondAfterTheLastMove) {
    QElapsedTimer moving;
    qint64 longestGap = 0;
    // Taken before each move, so that a loaded machine's late wake after it counts as still time.
    qint64 lastMove = 0;
    for (int round = 0; round < stalledRounds && (round == 0 || longestGap > stall); ++round) {
        vc.pointerDidMove();
        ASSERT_DOUBLE_EQ(settle(), 0.2);
        QElapsedTimer sinceMove;
        moving.start();
        sinceMove.start();
        longestGap = 0;
        while (moving.elapsed() < 1500) {
            longestGap = std::max(longestGap, sinceMove.restart());
            lastMove = moving.elapsed();
            vc.pointerDidMove();
            runEventLoopFor(20);
            if (!qFuzzyCompare(window.containerOpacity(), 0.2)) break;
        }
    }
    if (longestGap > stall) GTEST_SKIP() << "the machine stalled between two moves in every round";
    EXPECT_DOUBLE_EQ(window.containerOpacity(), 0.2)
        << "faded back after " << moving.elapsed() << " ms of moving";
    EXPECT_TRUE(waitUntil([this] { return window.containerOpacity() > 0.2; }, 4000));
    EXPECT_GE(moving.elapsed() - lastMove, 900) << "the still fade starts a second after the last move";
}

TEST_F(OverlayContent, TransparencySettingsReload) {
    AppConfig::shared().saveSettings([](Settings& s) {
        s.hideItemsDuringTyping = false;
        s.cursorAdditionsUseMotionOpacity = false;
        s.cursorAdditionsDefaultOpacity = 0.8;
    });
    vc.hideForTyping();
    vc.reloadTransparencySettings();
    EXPECT_FALSE(vc.hideItemsDuringTyping);
    vc.hideForTyping();
    EXPECT_FALSE(vc.hiddenForTyping);
    vc.pointerDidMove();
    EXPECT_DOUBLE_EQ(settle(), 0.8) << "without motion opacity, moving never changes the alpha";

    AppConfig::shared().saveSettings([](Settings& s) { s.hideItemsDuringTyping.reset(); });
    vc.reloadTransparencySettings();
    EXPECT_TRUE(vc.hideItemsDuringTyping) << "absent counts as on";
}

TEST_F(OverlayContent, ClockTimerFollowsTheFormat) {
    const std::pair<const char*, int> cases[] = {{"timeMedium", 1}, {"dateLong", 3600}, {"weekdayTime", 60}};
    for (const auto& [format, unit] : cases) {
        vc.settings.clockFormatEnum = format;
        vc.settings.cursorAdditionShowClock = false;
        // The tick is the next boundary after some moment of the reload; a second may turn meanwhile.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        vc.reloadClockSettings();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        EXPECT_TRUE(vc.clockTimerActive()) << format;
        const qint64 tick = vc.nextClockTick();
        EXPECT_TRUE(tick >= nextLocalBoundary(before, unit) && tick <= nextLocalBoundary(after, unit) &&
                    nextLocalBoundary(tick - 1, unit) == tick)
            << format << ": " << tick;
        EXPECT_EQ(model.state().clockFormat, ClockFormat::off) << "the clock is off but its text stays fresh";
    }
    vc.settings.clockFormatEnum = "off";
    vc.reloadClockSettings();
    EXPECT_FALSE(vc.clockTimerActive());
    vc.settings.clockFormatEnum = "garbage";
    vc.settings.cursorAdditionShowClock = true;
    model.update([](OverlayState& s) { s.clockFormat = ClockFormat::dateShort; });
    vc.reloadClockSettings();
    EXPECT_EQ(model.state().clockFormat, ClockFormat::dateShort) << "unknown text leaves the clock as it was";
    vc.viewWillDisappear();
    EXPECT_FALSE(vc.clockTimerActive());
}

qint64 utcClock(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, 12), QTime(hour, minute, second), Qt::UTC).toMSecsSinceEpoch();
}

// The clock changes when the minute (second, hour) it shows changes, not a whole unit after it started;
// one tick per unit; a set clock or a wake-up past the tick lands on the next boundary again.
TEST(OverlayClock, TicksWhereTheShownUnitChanges) {
    TempEnv env;
    env.set("TZ", "UTC");
    env.set("LC_ALL", "en_US.UTF-8");
    AppConfig::shared().saveSettings([](Settings& s) {
        s.cursorAdditionShowClock = true;
        s.clockFormatEnum = QStringLiteral("timeShort");
    });
    ViewModel model;
    CursorAppsWindow window;
    auto owned = std::make_unique<FakeWallClock>(utcClock(17, 34, 12));
    FakeWallClock& clock = *owned;
    int ticks = 0;
    QObject::connect(&clock, &WallClockAlarm::rang, [&ticks] { ++ticks; });
    CursorAppsVC vc(model, window, std::move(owned));
    vc.viewWillAppear();
    vc.viewDidAppear();
    const auto shown = [&model] { return model.state().clockString.toStdString(); };
    EXPECT_EQ(shown(), "5:34\u202FPM");
    clock.advanceTo(utcClock(17, 34, 59) + 999);
    EXPECT_EQ(shown(), "5:34\u202FPM");
    clock.advanceTo(utcClock(17, 35, 0));
    EXPECT_EQ(shown(), "5:35\u202FPM");
    clock.advanceTo(utcClock(17, 45, 30));
    EXPECT_EQ(shown(), "5:45\u202FPM");
    EXPECT_EQ(ticks, 11) << "one tick per minute";
    EXPECT_EQ(vc.nextClockTick(), utcClock(17, 46, 0));

    clock.set(utcClock(17, 50, 30)); // set forward by five minutes, between two ticks
    EXPECT_EQ(shown(), "5:50\u202FPM");
    EXPECT_EQ(vc.nextClockTick(), utcClock(17, 51, 0));
    clock.sleepUntil(utcClock(19, 12, 40)); // asleep across many boundaries: one tick on waking
    EXPECT_EQ(shown(), "7:12\u202FPM");
    EXPECT_EQ(vc.nextClockTick(), utcClock(19, 13, 0));

    vc.settings.clockFormatEnum = QStringLiteral("dateShort");
    clock.sleepUntil(utcClock(23, 34, 12));
    vc.reloadClockSettings();
    EXPECT_EQ(shown(), "12/12/2026");
    clock.advanceTo(utcClock(23, 59, 59) + 1001);
    EXPECT_EQ(shown(), "12/13/2026") << "a date clock turns over at midnight";
}

TEST_F(OverlayContent, AddingAnAppTwiceRecordsItOnceAndPublishesSizes) {
    AppConfig::shared().saveSettings([](Settings& s) {
        s.cursorAppIconSizeOverride = 0.5;
        s.cursorClockSizeOverride.reset();
    });
    vc.addApp(WatchedApp{{}, {}, "a", "A"});
    vc.addApp(WatchedApp{{}, {}, "a", "Again"});
    EXPECT_EQ(vc.watchedApps.size(), 1);
    EXPECT_EQ(model.state().iconSize, 20);
    EXPECT_EQ(model.state().clockSize, 20);
    vc.removeApp(WatchedApp{{}, {}, "a", "A"});
    EXPECT_TRUE(vc.watchedApps.isEmpty());
}

TEST_F(OverlayContent, OnTheTestTimeScaleEachFadeEndsAsItStarts) {
    TimeScale::setFactor(0);
    const struct {
        const char* step;
        std::function<void()> run;
        double opacity;
    } steps[] = {{"moving", [this] { vc.pointerDidMove(); }, 0.2},
                 {"typing", [this] { vc.hideForTyping(); }, 0},
                 {"typing over", [this] { vc.unhideAfterTyping(); }, 0.2},
                 {"still", [this] { vc.pointerDidStop(); }, 1}};
    for (const auto& step : steps) {
        step.run();
        EXPECT_FALSE(vc.fading()) << step.step;
        EXPECT_DOUBLE_EQ(window.containerOpacity(), step.opacity) << step.step;
    }
    TimeScale::setFactor(1);
}

namespace {
// Items shown at the moving opacity with the still timer running: the state in which the input monitor's
// thread may move the window. moveMain does what the window's controller does with a pointer event the
// follower left to the main thread.
class FollowingOffMain : public OverlayContent {
protected:
    void SetUp() override {
        const auto screen = Screens::screenUnderPointer(QPoint(0, 0));
        if (!screen) GTEST_SKIP() << "needs a screen";
        frame = screen->visibleFrame;
        start = frame.center();
        QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        window.setContent(picture, QRect(0, 0, 40, 20));
        vc.setContainerSize({40, 20});
        moveMain(start);
        settle();
        if (!window.isVisible()) GTEST_SKIP() << "needs an X display";
        steady();
    }
    // A fade's last step may stop a hair off its end, and the next move fades that hair too.
    void steady() {
        for (int i = 0; i < 3 && !follower(start); ++i) {
            moveMain(start);
            settle();
        }
        ASSERT_TRUE(follower(start)) << "a steady state lets moves go off the main thread";
    }
    void moveMain(QPoint p) {
        vc.place(p);
        vc.pointerDidMove();
        vc.unhideAfterTyping();
        vc.followOffMain();
    }
    // Main-thread work always comes as an event.
    void onMain(const std::function<void()>& work) {
        bool done = false;
        QMetaObject::invokeMethod(
            &vc,
            [&] {
                work();
                done = true;
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    bool followFromAnotherThread(QPoint p) {
        bool taken = false;
        std::thread([&] { taken = follower(p); }).join();
        return taken;
    }
    QRect frame;
    QPoint start;
    std::function<bool(QPoint)> follower = window.follower();
};
} // namespace

TEST_F(FollowingOffMain, AMoveOffTheMainThreadLandsWhereTheMainThreadWouldPutIt) {
    for (const QPoint step : {QPoint(7, -3), QPoint(-40, 25), QPoint(1, 1)}) {
        const QPoint p = start + step;
        ASSERT_TRUE(followFromAnotherThread(p)) << step.x() << "," << step.y();
        const QRect offMain = window.windowRect();
        moveMain(p);
        EXPECT_EQ(window.windowRect(), offMain) << step.x() << "," << step.y();
        EXPECT_EQ(offMain.size(), QSize(40, 20));
        vc.followOffMain();
    }
}

TEST_F(FollowingOffMain, WhatNeedsTheMainThreadIsLeftToIt) {
    const struct {
        const char* reason;
        std::function<void()> before;
        QPoint at;
    } cases[] = {
        {"any work of the main thread", [this] { onMain([] {}); }, start + QPoint(2, 0)},
        {"typing hid the items",
         [this] {
             onMain([this] {
                 vc.hideForTyping();
                 vc.followOffMain();
             });
         },
         start + QPoint(2, 0)},
        {"the screens changed", [] { Screens::setShared(nullptr); }, start + QPoint(2, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        steady();
        c.before();
        EXPECT_FALSE(follower(c.at)) << c.reason;
    }
}

// An edge between two screens cuts the window anew at each step, which only the main thread does.
TEST_F(FollowingOffMain, AnEdgeBetweenScreensIsLeftToTheMainThread) {
    const QRect right = frame.translated(frame.width(), 0);
    const FakeScreens sideBySide({{frame, frame, nullptr}, {right, right, nullptr}});
    steady();
    EXPECT_FALSE(follower(QPoint(frame.right() - 5, start.y())));
}

// The still timer sees the moves made off the main thread, however long they go on.
TEST_F(FollowingOffMain, TheStillFadeWaitsASecondAfterTheLastMoveOffTheMainThread) {
    QElapsedTimer moving;
    qint64 longestGap = 0;
    qint64 lastMove = 0;
    int offMain = 0;
    for (int round = 0; round < stalledRounds && (round == 0 || longestGap > stall); ++round) {
        if (round > 0) steady();
        QElapsedTimer sinceMove;
        moving.start();
        sinceMove.start();
        longestGap = 0;
        offMain = 0;
        QPoint p = start;
        // The event loop does not run meanwhile, so the still timer comes due with the moves made off it.
        while (moving.elapsed() < 1500) {
            longestGap = std::max(longestGap, sinceMove.restart());
            lastMove = moving.elapsed();
            p += QPoint(offMain % 2 ? 1 : -1, 0);
            if (follower(p))
                ++offMain;
            else
                moveMain(p);
            // A hand's pace: the one-second still timer runs on real time, which has to pass while moving.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (longestGap > stall) GTEST_SKIP() << "the machine stalled between two moves in every round";
    EXPECT_GT(offMain, 20);
    EXPECT_TRUE(waitUntil([this] { return window.containerOpacity() > 0.2; }, 4000));
    EXPECT_GE(moving.elapsed() - lastMove, 900) << "the still fade starts a second after the last move";
}
