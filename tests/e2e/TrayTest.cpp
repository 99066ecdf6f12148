/*
 * End-to-end checks of the program's tray icon, its menu and what it prints, run against the real
 * program on an X display. The fixture stores settings before a test launches the program, then
 * tests drive the menu with key presses and watch the effect from outside: the pointer, the items
 * window, the stored settings and the two output streams. Effects arrive asynchronously, so they
 * are polled with a time limit.
 */
#include "e2e/E2eFixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <csignal>

namespace {
class Tray : public E2eFixture {
protected:
    void SetUp() override {
        E2eFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked for
        // again here.
        if (IsSkipped()) return;
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
    // Picks the menu item that many rows down.
    void chooseMenuItem(int row) const {
        // The first Down lands on the first item, so rows count from 1: row 3 sends Down, Down,
        // Down, Return.
        QStringList keys;
        for (int i = 0; i < row; ++i)
            keys << "Down";
        TrayHost::choose(probe, keys << "Return");
    }
    std::optional<bool> storedActive() const { return stored.cursorAppListActive(); }
};
} // namespace

TEST_F(Tray, TheIconSitsInTheTrayAndItsMenuRunsTheCommands) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000));

    chooseMenuItem(3); // Center Pointer
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(720, 450); }))
        << "pointer at " << probe.pointer().x() << "," << probe.pointer().y();

    chooseMenuItem(1); // Hide All Items
    // An empty optional equals neither true nor false, so a setting that cannot be read fails this
    // check and the one below.
    EXPECT_TRUE(X11Probe::waitFor([&] { return !itemsWindow() && storedActive() == false; }));
    chooseMenuItem(1); // Show All Items
    TrayHost::movePointerAfterChoosing();
    EXPECT_TRUE(X11Probe::waitFor([&] { return itemsWindow() && storedActive() == true; }))
        << quillmere.output().toStdString() << quillmere.errors().toStdString();
}

TEST_F(Tray, WithoutATrayTheProgramRunsOnAndSaysSo) {
    // trayHost is not started in this test, which is what leaves the program without a tray.
    ASSERT_TRUE(quillmere.start());
    EXPECT_TRUE(
        X11Probe::waitFor([&] { return quillmere.errors().contains("No system tray is available"); }, 5000));
    EXPECT_FALSE(quillmere.output().contains("No system tray")) << "it is a log line, on standard error";
    EXPECT_TRUE(X11Probe::waitFor([&] { return itemsWindow().has_value(); }, 5000))
        << "the items beside the pointer work without a tray";
    EXPECT_TRUE(quillmere.running());
}

namespace {
// Starts the program and lets it pass every step of its launch (the notification watch at 2 s). A quiet
// run says nothing of that step, so it is given the time the step takes, and a second more.
void runThroughLaunch(QuillmereProcess& quillmere, const X11Probe& probe, bool verbose) {
    // The clock starts before the launch, so time spent waiting for the icon and the overlay
    // counts towards the 3 s: after 1200 ms of that, the quiet run waits 1800 ms more, and after 3
    // s or longer, none.
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(quillmere.start({}, verbose));
    ASSERT_TRUE(X11Probe::waitFor([&] { return TrayHost::quillmereIcon(probe).has_value(); }, 5000));
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(overlayTitle).has_value(); }, 5000));
    if (verbose) {
        ASSERT_TRUE(
            X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 10000));
        return;
    }
    QTest::qWait(std::max(0, 3000 - int(started.elapsed())));
}

QStringList everyLine(QuillmereProcess& quillmere) {
    return (quillmere.output() + quillmere.errors()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

TEST_F(Tray, APlainStartPrintsAlmostNothingAndVerboseThePartsLines) {
    // The tray must be up first, as runThroughLaunch waits for the icon in it but does not start
    // it.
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
