#include "common/TempEnv.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/StoredSettings.h"
#include "e2e/TrayHost.h"
#include "e2e/X11Probe.h"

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
    }
    std::optional<QRect> trayIcon() const { return TrayHost::quillmereIcon(probe); }
    // Picks the menu item that many rows down.
    static void chooseMenuItem(const QRect& icon, int row) {
        QStringList keys;
        for (int i = 0; i < row; ++i)
            keys << "Down";
        TrayHost::choose(icon, keys << "Return");
    }
    std::optional<bool> storedActive() const { return stored.cursorAppListActive(); }

    TempEnv env;
    StoredSettings stored{env.configHome()};
    X11Probe probe;
    QuillmereProcess quillmere;
    TrayHost trayHost;
};
} // namespace

TEST_F(Tray, TheIconSitsInTheTrayAndItsMenuRunsTheCommands) {
    ASSERT_TRUE(trayHost.start(probe));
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
