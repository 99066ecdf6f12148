#include "common/TempEnv.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/StoredSettings.h"
#include "e2e/X11Probe.h"

#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {
const QString overlayTitle = QStringLiteral("Quillmere pointer items");

class Tray : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probe.ok()) GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
    void TearDown() override {
        if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
        if (trayHost.state() == QProcess::Running) {
            trayHost.terminate();
            trayHost.waitForFinished(3000);
        }
    }
    // A panel with a system tray across the top right of the screen.
    void startTrayHost() {
        trayHost.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype",
                                                  "request", "--height", "24", "--SetDockType", "true"});
        ASSERT_TRUE(trayHost.waitForStarted(3000)) << "trayer is installed by scripts/install-deps";
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 5000));
    }
    std::optional<QRect> trayIcon() const { return probe.embeddedWindow("Quillmere", "trayer"); }
    // Opens the tray menu with a click on the icon and picks the item that many rows down.
    void chooseMenuItem(const QRect& icon, int row) {
        const QPoint centre = icon.center();
        X11Probe::xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
        X11Probe::xdotool({"click", "1"});
        X11Probe::waitFor([] { return false; }, 500);
        QStringList keys{"key", "--delay", "60"};
        for (int i = 0; i < row; ++i)
            keys << "Down";
        keys << "Return";
        X11Probe::xdotool(keys);
    }
    std::optional<bool> storedActive() const { return stored.cursorAppListActive(); }

    TempEnv env;
    StoredSettings stored{env.configHome()};
    X11Probe probe;
    QuillmereProcess quillmere;
    QProcess trayHost;
};
} // namespace

TEST_F(Tray, TheIconSitsInTheTrayAndItsMenuRunsTheCommands) {
    startTrayHost();
    ASSERT_TRUE(quillmere.start());
    std::optional<QRect> icon;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (icon = trayIcon()).has_value(); }, 5000))
        << quillmere.output().toStdString();
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(overlayTitle).has_value(); }, 5000));

    chooseMenuItem(*icon, 3); // Center Pointer
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(720, 450); }))
        << "pointer at " << probe.pointer().x() << "," << probe.pointer().y();

    chooseMenuItem(*icon, 1); // Hide All Items
    EXPECT_TRUE(
        X11Probe::waitFor([&] { return !probe.shownWindow(overlayTitle) && storedActive() == false; }));
    chooseMenuItem(*icon, 1); // Show All Items
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(overlayTitle) && storedActive() == true; }));
}

TEST_F(Tray, WithoutATrayTheProgramRunsOnAndSaysSo) {
    ASSERT_TRUE(quillmere.start());
    EXPECT_TRUE(
        X11Probe::waitFor([&] { return quillmere.output().contains("No system tray is available"); }, 5000));
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(overlayTitle).has_value(); }, 5000))
        << "the items beside the pointer work without a tray";
    EXPECT_TRUE(quillmere.running());
}
