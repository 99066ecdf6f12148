#include "overlay/CursorAppsVC.h"

#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "overlay/CursorAppsWindow.h"
#include "overlay/ViewModel.h"
#include "settings/AppConfig.h"
#include "ui/TimeScale.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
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
TEST_F(OverlayContent, MovingKeepsTheMovingOpacityUntilASecondAfterTheLastMove) {
    vc.pointerDidMove();
    ASSERT_DOUBLE_EQ(settle(), 0.2);
    QElapsedTimer moving, sinceMove;
    moving.start();
    sinceMove.start();
    qint64 longestGap = 0;
    while (moving.elapsed() < 1500) {
        longestGap = std::max(longestGap, sinceMove.restart());
        vc.pointerDidMove();
        runEventLoopFor(20);
        if (!qFuzzyCompare(window.containerOpacity(), 0.2)) break;
    }
    if (longestGap > 800) GTEST_SKIP() << "the machine stalled between two moves for " << longestGap << " ms";
    EXPECT_DOUBLE_EQ(window.containerOpacity(), 0.2)
        << "faded back after " << moving.elapsed() << " ms of moving";
    const qint64 lastMove = moving.elapsed();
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
    const std::pair<const char*, int> cases[] = {
        {"timeMedium", 1000}, {"dateLong", 3600000}, {"weekdayTime", 60000}};
    for (const auto& [format, interval] : cases) {
        vc.settings.clockFormatEnum = format;
        vc.settings.cursorAdditionShowClock = false;
        vc.reloadClockSettings();
        EXPECT_TRUE(vc.clockTimerActive()) << format;
        EXPECT_EQ(vc.clockTimerInterval(), interval) << format;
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
