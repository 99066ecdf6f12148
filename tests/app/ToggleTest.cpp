/*
 * Drives the program through a Shell and checks two things after each step: whether the cursor
 * items' window exists, and what the settings file on disk holds. The file is read back through
 * SettingsCoder rather than from AppConfig::shared(), so that a value held only in memory does not
 * pass for a saved one. AppConfig and ViewModel are shared objects, so the tests first put the
 * state they need into them.
 */
#include "Shell.h"
#include "common/TempEnv.h"
#include "overlay/ViewModel.h"
#include "settings/AppConfig.h"
#include "settings/SettingsCoder.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Members are built in the order they stand in: env comes before shell and outlasts it, and items
// refers into shell, so it has to follow it.
class Toggle : public ::testing::Test {
protected:
    QString path() const { return env.configHome() + "/Quillmere.plist"; }
    // Uses EXPECT because ASSERT cannot return from a function with a result. When the file is
    // missing, the test is marked failed and goes on with what empty bytes decode to.
    Settings fileSettings() const {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return SettingsCoder::fromXml(file.readAll());
    }
    // Opening for writing only empties the file first, and the bytes are on disk when file goes
    // out of scope. A failed ASSERT leaves this helper, not the test that called it.
    void writeFile(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TempEnv env;
    Shell shell;
    PointerItems& items = shell.items;
};
} // namespace

TEST_F(Toggle, ShowsAndHidesByTheOverlaysExistenceAndRemembersIt) {
    AppConfig::shared().saveSettings([](Settings& s) { s.cursorAppListIsAutomatic = false; });
    // Notifications while the items are hidden list their apps without showing them.
    for (const WatchedApp& app :
         QList<WatchedApp>{{{}, {}, "a", "A"}, {{}, {}, "b", "B"}, {{}, {}, "c", "C"}})
        items.activateWatchedApp(app);
    // The toggle goes by the window's existence, so the first call below shows the items only if
    // there is no window yet.
    ASSERT_FALSE(items.cursorAppsWindowController());

    items.toggleAppActivityIconsAction("menu");
    ASSERT_TRUE(items.cursorAppsWindowController());
    EXPECT_EQ(fileSettings().cursorAppListActive, true);
    QStringList shown;
    for (const auto& app : ViewModel::shared().state().activeApps)
        shown << app.bundleID;
    EXPECT_EQ(shown, (QStringList{"a", "b", "c"})) << "the listed apps come back in order";

    items.toggleAppActivityIconsAction("menu");
    EXPECT_FALSE(items.cursorAppsWindowController());
    EXPECT_EQ(fileSettings().cursorAppListActive, false);
    EXPECT_EQ(items.activeCursorApps().size(), 3) << "hiding dismisses nothing";
}

TEST_F(Toggle, HandEditsSurviveShowingHidingAndQuitting) {
    AppConfig::shared().loadSettings();
    // Each edit is made after the program's last read of the file.
    int diameter = 700;
    // The steps build on each other: the second toggle hides what the first one showed, and
    // quitting comes last.
    const struct {
        const char* step;
        std::function<void()> run;
    } steps[] = {{"show", [&] { items.toggleAppActivityIconsAction("menu"); }},
                 {"hide", [&] { items.toggleAppActivityIconsAction("shortcut"); }},
                 {"quit", [&] { shell.delegate.applicationWillTerminate(); }}};
    for (const auto& step : steps) {
        Settings edited = fileSettings();
        // Each step gets a number of its own, 701, 702 and 703, so a value left over from an
        // earlier step cannot pass.
        edited.spotlightDiameter = ++diameter;
        writeFile(SettingsCoder::toXml(edited));
        step.run();
        EXPECT_EQ(fileSettings().spotlightDiameter, diameter) << step.step;
    }
    EXPECT_EQ(fileSettings().cursorAppListActive, false) << "the toggle still records its state";
}

TEST_F(Toggle, QuittingWritesOnlyAMissingOrUnreadableFileFromMemory) {
    AppConfig::shared().loadSettings();
    // Changed in memory and not saved, so 321 can reach the file only by being written on
    // quitting.
    AppConfig::shared().settings.spotlightDiameter = 321;
    QFile::remove(path());
    shell.delegate.applicationWillTerminate();
    EXPECT_EQ(fileSettings().spotlightDiameter, 321) << "a missing file is written";

    writeFile("not a property list");
    testing::internal::CaptureStdout();
    shell.delegate.applicationWillTerminate();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Moved the unreadable settings file aside"),
              std::string::npos);
    EXPECT_EQ(fileSettings().spotlightDiameter, 321) << "an unreadable one is kept aside and replaced";
}

TEST_F(Toggle, LaunchAndFinishedSetupLeaveItemsThatAreAlreadyShown) {
    AppConfig::shared().loadSettings();
    const struct {
        const char* step;
        std::function<void()> run;
    } steps[] = {{"launch", [&] { shell.delegate.resumeLaunch(); }},
                 {"setup finished", [&] { shell.windows.onboardingDidComplete(); }}};
    for (const auto& step : steps) {
        // Set anew in each round, because the toggle that ends a round records the items as
        // hidden.
        AppConfig::shared().saveSettings([](Settings& s) {
            s.hasCompletedOnboarding = true;
            s.cursorAppListActive = true;
        });
        // A running timer brought the items up before this step.
        TimerEntry running;
        running.id = "t";
        running.remainingSeconds = 30;
        ViewModel::shared().setActiveTimers({running});
        items.timerContentDidChange();
        // Kept to compare addresses: a step that closed the items and showed them again would
        // still leave a window, but not this controller.
        const auto* shown = items.cursorAppsWindowController();
        ASSERT_TRUE(shown);
        step.run();
        EXPECT_EQ(items.cursorAppsWindowController(), shown) << step.step;
        EXPECT_EQ(fileSettings().cursorAppListActive, true) << step.step;
        ViewModel::shared().setActiveTimers({});
        // Hides what is left for the next round. With no window the same call would show the
        // items, hence the condition.
        if (items.cursorAppsWindowController()) items.toggleAppActivityIconsAction("test");
    }
}
