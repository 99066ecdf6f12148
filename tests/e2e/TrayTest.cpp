#include "common/TempEnv.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/StoredSettings.h"
#include "e2e/TrayHost.h"
#include "e2e/X11Probe.h"

#include <QElapsedTimer>
#include <QTest>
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
    TrayHost::movePointerAfterChoosing();
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(overlayTitle) && storedActive() == true; }))
        << quillmere.output().toStdString() << quillmere.errors().toStdString();
}

TEST_F(Tray, WithoutATrayTheProgramRunsOnAndSaysSo) {
    ASSERT_TRUE(quillmere.start());
    EXPECT_TRUE(
        X11Probe::waitFor([&] { return quillmere.output().contains("No system tray is available"); }, 5000));
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(overlayTitle).has_value(); }, 5000))
        << "the items beside the pointer work without a tray";
    EXPECT_TRUE(quillmere.running());
}

namespace {
// Starts the program and lets it pass every step of its launch (the notification watch at 2 s).
void runThroughLaunch(QuillmereProcess& quillmere, const X11Probe& probe, bool verbose) {
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(quillmere.start({}, verbose));
    ASSERT_TRUE(X11Probe::waitFor([&] { return TrayHost::quillmereIcon(probe).has_value(); }, 5000));
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(overlayTitle).has_value(); }, 5000));
    QTest::qWait(std::max(0, 3000 - int(started.elapsed())));
}

QStringList everyLine(QuillmereProcess& quillmere) {
    return (quillmere.output() + quillmere.errors()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

TEST_F(Tray, APlainStartPrintsAlmostNothingAndVerboseThePartsLines) {
    ASSERT_TRUE(trayHost.start(probe));
    runThroughLaunch(quillmere, probe, false);
    EXPECT_LE(everyLine(quillmere).size(), 2) << everyLine(quillmere).join('\n').toStdString();
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);

    runThroughLaunch(quillmere, probe, true);
    for (const char* line :
         {"DEBUG: appSetupComplete = true", "Found image using simple name",
          "CGSKeyboardShortcut.init - Successfully registered shortcut id=0", "Process Trusted"})
        EXPECT_TRUE(quillmere.output().contains(line)) << line << "\n" << quillmere.output().toStdString();
    EXPECT_TRUE(
        quillmere.errors().contains("[com.quillmere.app:AppActivityToggle] info: Cursor apps toggled ON"))
        << quillmere.errors().toStdString();
}
