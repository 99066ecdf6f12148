#include "e2e/E2eFixture.h"

#include <QProcess>

namespace {
const QRect leftMonitor(0, 0, 1440, 900);
const QRect rightMonitor(1440, 0, 1440, 900);

// Two monitors side by side, one X screen of the test's own cut in two with RandR, under openbox. A
// monitor is removed as when its cable is pulled: it goes from RandR's list and the screen shrinks.
class RemovedMonitor : public E2eFixture {
protected:
    RemovedMonitor()
        : E2eFixture(Needs::accessibility, {"-screen", "0", "2880x900x24"}) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(xrandr({"--setmonitor", "Left", "1440/381x900/238+0+0", "screen"}));
        ASSERT_TRUE(xrandr({"--setmonitor", "Right", "1440/381x900/238+1440+0", "none"}));
        ASSERT_TRUE(startWindowManager());
        Settings settings;
        settings.hasCompletedOnboarding = true;
        ASSERT_TRUE(stored.write(settings));
        checkedProcesses.append(&again);
    }
    // What the tool printed on standard output.
    static QByteArray output(const QString& tool, const QStringList& arguments) {
        QProcess process;
        process.start(tool, arguments);
        process.waitForFinished(stretchedDeadline(5000));
        return process.readAllStandardOutput();
    }
    void removeRightMonitor() {
        ASSERT_TRUE(xrandr({"--delmonitor", "Right"}));
        // Xvfb shrinks its screen, then refuses to fit its single output into it; the size is what counts.
        xrandr({"--fb", "1440x900"});
        ASSERT_TRUE(output("xdpyinfo", {}).contains("dimensions:    1440x900 pixels"));
    }
    std::optional<QRect> settingsWindow() const { return probe.shownWindow(settingsTitle); }

    // A second start of the program, as from the application menu, which opens the settings window.
    QuillmereProcess again;
};
} // namespace

TEST_F(RemovedMonitor, SettingsFromTheTrayBringsTheWindowBackWhollyOnTheRemainingScreen) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    nudge(rightMonitor.center());
    ASSERT_TRUE(again.start({}, false));
    EXPECT_EQ(again.waitForExit(), 0);
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            const auto shown = settingsWindow();
            return shown && rightMonitor.contains(*shown);
        },
        10000))
        << "opened on the pointer's monitor";

    // The program hears of the change before the click on its tray icon, which comes later on the same
    // connection. Openbox leaves the window where it was, off the shrunk screen.
    ASSERT_NO_FATAL_FAILURE(removeRightMonitor());
    ASSERT_TRUE(openSettingsWindow()) << quillmere.output().toStdString();
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto shown = settingsWindow();
        return shown && leftMonitor.contains(*shown);
    })) << "at "
        << settingsWindow()->x() << ", " << settingsWindow()->y();
}
