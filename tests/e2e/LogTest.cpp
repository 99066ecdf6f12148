/*
 * Measures how much the program prints: a plain start stays nearly silent, --verbose adds the
 * diagnostic lines, and a shortcut held by another program is reported without it. SetUp() stores
 * the settings before a test starts the program. runThroughLaunch() then waits for the tray icon
 * and the overlay window, so the test using it needs a tray host first. Standard output and
 * standard error are checked separately where it matters which of them a line went to.
 */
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

class Log : public ::testing::Test {
protected:
    void SetUp() override {
        if (!probe.ok()) GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
    // GoogleTest calls this after a failed or skipped test as well, so it stops only a program
    // that still runs.
    void TearDown() override {
        if (quillmere.running()) EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }
    // Starts the program and lets it pass every step of its launch (the notification watch at 2 s).
    void runThroughLaunch(bool verbose) {
        // Started before the process, so the 3 seconds below count from the start and not from the
        // moment the windows appeared.
        QElapsedTimer started;
        started.start();
        ASSERT_TRUE(quillmere.start({}, verbose));
        ASSERT_TRUE(X11Probe::waitFor([&] { return TrayHost::quillmereIcon(probe).has_value(); }, 5000));
        ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(overlayTitle).has_value(); }, 5000));
        // If the icon and the overlay took 1200 ms, this waits another 1800; if they took 3400,
        // max() turns the negative rest into 0.
        QTest::qWait(std::max(0, 3000 - int(started.elapsed())));
    }
    QStringList everyLine() {
        return (quillmere.output() + quillmere.errors()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Declared before stored, which takes its folder from it, and destroyed after quillmere, whose
    // destructor kills a run still going.
    TempEnv env;
    StoredSettings stored{env.configHome()};
    X11Probe probe;
    QuillmereProcess quillmere;
};
} // namespace

TEST_F(Log, APlainStartPrintsAlmostNothingAndVerboseThePartsLines) {
    TrayHost trayHost;
    ASSERT_TRUE(trayHost.start(probe));
    runThroughLaunch(false);
    EXPECT_LE(everyLine().size(), 2) << everyLine().join('\n').toStdString();
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);

    // start() clears the collected output, so the lines found below belong to this second run.
    runThroughLaunch(true);
    for (const char* line :
         {"DEBUG: appSetupComplete = true", "Found image using simple name",
          "CGSKeyboardShortcut.init - Successfully registered shortcut id=0", "Process Trusted"})
        EXPECT_TRUE(quillmere.output().contains(line)) << line << "\n" << quillmere.output().toStdString();
    // This line goes to standard error, unlike the ones above.
    EXPECT_TRUE(
        quillmere.errors().contains("[com.quillmere.app:AppActivityToggle] info: Cursor apps toggled ON"))
        << quillmere.errors().toStdString();
}

TEST_F(Log, ARefusedShortcutSaysWhichCombinationAnotherProgramHolds) {
    // The grab has to be in place before the start, so that the program's own attempt at the
    // combination is refused.
    ASSERT_TRUE(probe.grabSuperShiftKey("Down"));
    ASSERT_TRUE(quillmere.start({}, false));
    const QString plain =
        "Super+Shift+Down is already taken by another program, so Quillmere's clear app icons "
        "shortcut does not work.";
    ASSERT_TRUE(X11Probe::waitFor([&] { return quillmere.errors().contains(plain); }, 5000))
        << quillmere.errors().toStdString();
    // Counted and not just searched for, since a repeated message would be a failure too.
    EXPECT_EQ(quillmere.errors().count(plain), 1);
    EXPECT_EQ(
        quillmere.errors().count("error: Failed to create clear app icons shortcut: The operation couldn't "
                                 "be completed. (CoreGraphics.CGError error 1011.)"),
        1)
        << quillmere.errors().toStdString();
    EXPECT_FALSE(quillmere.output().contains("CGSKeyboardShortcut"))
        << "the hot-key diagnostics need --verbose";
}
