#include "e2e/E2eFixture.h"

namespace {
const QRect leftScreen(0, 0, 1440, 900);
const QRect rightScreen(1440, 0, 1920, 1080);

// A desktop of two monitors side by side: one wide X screen cut in two with RandR.
class TwoScreens : public E2eFixture {
protected:
    TwoScreens()
        : E2eFixture(Needs::display, {"-screen", "0", "3360x1080x24"}) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(xrandr({"--setmonitor", "Left", "1440/381x900/238+0+0", "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Right", "1920/508x1080/286+1440+0", "none"}));

        Settings settings;
        settings.hasCompletedOnboarding = true;
        settings.cursorAppListActive = true;
        settings.cursorAdditionShowClock = true;
        settings.clockFormatEnum = QStringLiteral("timeShort");
        settings.cursorAppsPlacementAngle = 90;
        settings.cursorAppsPlacementDistance = 20;
        startShowingItems(settings);
    }
    std::optional<QRect> shown() const { return itemsWindow(); }
    bool shownWithin(const QRect& screen) {
        return X11Probe::waitFor([&] {
            const auto rect = shown();
            return rect && screen.contains(*rect) && rect->width() > 20;
        });
    }
};

// The right monitor at 200 % through Qt's own variable, as some desktops set it for every Qt program.
class ScaledRightMonitor : public TwoScreens {
protected:
    void SetUp() override {
        env.set("QT_SCREEN_SCALE_FACTORS", "Left=1;Right=2");
        TwoScreens::SetUp();
    }
};
} // namespace

TEST_F(ScaledRightMonitor, ItemsFollowThePointerOverTheWholeScaledMonitor) {
    for (const QPoint target : {QPoint(3000, 900), QPoint(2000, 300), QPoint(700, 400)}) {
        const QPoint p = nudge(target);
        const QRect monitor = rightScreen.contains(p) ? rightScreen : leftScreen;
        EXPECT_TRUE(X11Probe::waitFor([&] {
            const auto rect = shown();
            return rect && monitor.contains(*rect) && rect->width() > 20 &&
                   std::abs(rect->center().y() - p.y()) < 60;
        })) << "at "
            << p.x() << "," << p.y();
    }
}

TEST_F(TwoScreens, ItemsFollowThePointerOntoTheOtherMonitor) {
    nudge({700, 400});
    EXPECT_TRUE(shownWithin(leftScreen));
    nudge({2400, 500});
    EXPECT_TRUE(shownWithin(rightScreen)) << "the items move to the monitor under the pointer";
    nudge({700, 400});
    EXPECT_TRUE(shownWithin(leftScreen));
}

TEST_F(TwoScreens, ItemsStayOnThePointersMonitorAtItsEdge) {
    nudge({1430, 400});
    // The items would straddle both monitors; they are cut at the edge of the pointer's monitor.
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto rect = shown();
        return rect && rect->left() > 1400 && rect->right() == leftScreen.right();
    })) << (shown() ? shown()->right() : -1);
}

// The screens are read once and kept; a new layout must still be followed.
TEST_F(TwoScreens, ItemsFollowAMonitorLayoutChangedWhileRunning) {
    nudge({1430, 400});
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto rect = shown();
        return rect && rect->right() == leftScreen.right();
    }));
    ASSERT_TRUE(xrandr({"--delmonitor", "Left"}));
    ASSERT_TRUE(xrandr({"--delmonitor", "Right"}));
    ASSERT_TRUE(xrandr({"--setmonitor", "Whole", "3360/889x1080/286+0+0", "screen"}));
    nudge({1430, 400});
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto rect = shown();
        return rect && rect->right() > leftScreen.right() + 20;
    })) << "one monitor now spans the screen; nothing cuts the items at the old edge";
}
