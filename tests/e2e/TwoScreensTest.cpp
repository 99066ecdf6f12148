#include "common/PrivateXServer.h"
#include "common/TempEnv.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/X11Probe.h"
#include "settings/SettingsCoder.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const QString overlayTitle = QStringLiteral("Quillmere pointer items");
const QRect leftScreen(0, 0, 1440, 900);
const QRect rightScreen(1440, 0, 1920, 1080);

// A desktop of two monitors side by side: one wide X screen cut in two with RandR.
class TwoScreens : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.start({"-screen", "0", "3360x1080x24"})) GTEST_SKIP() << "needs Xvfb";
        env.set("DISPLAY", server.display());
        ASSERT_TRUE(xrandr({"--setmonitor", "Left", "1440/381x900/238+0+0", "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Right", "1920/508x1080/286+1440+0", "none"}));
        probe = std::make_unique<X11Probe>();

        Settings settings;
        settings.hasCompletedOnboarding = true;
        settings.cursorAppListActive = true;
        settings.cursorAdditionShowClock = true;
        settings.clockFormatEnum = QStringLiteral("timeShort");
        settings.cursorAppsPlacementAngle = 90;
        settings.cursorAppsPlacementDistance = 20;
        QFile file(env.configHome() + "/Quillmere.plist");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SettingsCoder::toXml(settings));
        file.close();
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(X11Probe::waitFor([&] { return shown().has_value(); }, 5000))
            << quillmere.output().toStdString();
    }
    void TearDown() override {
        if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
        probe.reset();
    }
    static bool xrandr(const QStringList& arguments) {
        QProcess process;
        process.start("xrandr", arguments);
        return process.waitForFinished(5000) && process.exitCode() == 0;
    }
    std::optional<QRect> shown() const { return probe->shownWindow(overlayTitle); }
    void nudge(QPoint to) {
        X11Probe::xdotool({"mousemove", QString::number(to.x() - 3), QString::number(to.y() - 3)});
        X11Probe::xdotool({"mousemove_relative", "--", "3", "3"});
    }
    bool shownWithin(const QRect& screen) {
        return X11Probe::waitFor([&] {
            const auto rect = shown();
            return rect && screen.contains(*rect) && rect->width() > 20;
        });
    }

    TempEnv env;
    PrivateXServer server;
    std::unique_ptr<X11Probe> probe;
    QuillmereProcess quillmere;
};
} // namespace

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
