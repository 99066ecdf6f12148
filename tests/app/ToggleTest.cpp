#include "app/AppDelegate.h"
#include "common/TempEnv.h"
#include "overlay/CursorAppsWindowController.h"
#include "overlay/ViewModel.h"
#include "settings/AppConfig.h"
#include "settings/SettingsCoder.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {
class Toggle : public ::testing::Test {
protected:
    QString path() const { return env.configHome() + "/Quillmere.plist"; }
    Settings fileSettings() const {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return SettingsCoder::fromXml(file.readAll());
    }
    void writeFile(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TempEnv env;
    AppDelegate delegate{{}};
};
} // namespace

TEST_F(Toggle, ShowsAndHidesByTheOverlaysExistenceAndRemembersIt) {
    AppConfig::shared().loadSettings();
    delegate.activeCursorApps = {{{}, {}, "a", "A"}, {{}, {}, "b", "B"}, {{}, {}, "c", "C"}};

    delegate.toggleAppActivityIconsAction("menu");
    ASSERT_TRUE(delegate.cursorAppsWindowController);
    EXPECT_EQ(fileSettings().cursorAppListActive, true);
    QStringList shown;
    for (const auto& app : ViewModel::shared().state().activeApps)
        shown << app.bundleID;
    EXPECT_EQ(shown, (QStringList{"a", "b", "c"})) << "the listed apps come back in order";

    delegate.toggleAppActivityIconsAction("menu");
    EXPECT_FALSE(delegate.cursorAppsWindowController);
    EXPECT_EQ(fileSettings().cursorAppListActive, false);
    EXPECT_EQ(delegate.activeCursorApps.size(), 3) << "hiding dismisses nothing";
}

TEST_F(Toggle, HandEditsSurviveShowingHidingAndQuitting) {
    AppConfig::shared().loadSettings();
    // Each edit is made after the program's last read of the file.
    int diameter = 700;
    const struct {
        const char* step;
        std::function<void()> run;
    } steps[] = {{"show", [&] { delegate.toggleAppActivityIconsAction("menu"); }},
                 {"hide", [&] { delegate.toggleAppActivityIconsAction("shortcut"); }},
                 {"quit", [&] { delegate.applicationWillTerminate(); }}};
    for (const auto& step : steps) {
        Settings edited = fileSettings();
        edited.spotlightDiameter = ++diameter;
        writeFile(SettingsCoder::toXml(edited));
        step.run();
        EXPECT_EQ(fileSettings().spotlightDiameter, diameter) << step.step;
    }
    EXPECT_EQ(fileSettings().cursorAppListActive, false) << "the toggle still records its state";
}

TEST_F(Toggle, QuittingWritesOnlyAMissingOrUnreadableFileFromMemory) {
    AppConfig::shared().loadSettings();
    AppConfig::shared().settings.spotlightDiameter = 321;
    QFile::remove(path());
    delegate.applicationWillTerminate();
    EXPECT_EQ(fileSettings().spotlightDiameter, 321) << "a missing file is written";

    writeFile("not a property list");
    testing::internal::CaptureStdout();
    delegate.applicationWillTerminate();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Moved the unreadable settings file aside"),
              std::string::npos);
    EXPECT_EQ(fileSettings().spotlightDiameter, 321) << "an unreadable one is kept aside and replaced";
}

TEST_F(Toggle, LaunchAndFinishedSetupLeaveItemsThatAreAlreadyShown) {
    AppConfig::shared().loadSettings();
    AppConfig::shared().saveSettings([](Settings& s) {
        s.hasCompletedOnboarding = true;
        s.cursorAppListActive = true;
    });
    const struct {
        const char* step;
        std::function<void()> run;
    } steps[] = {{"launch", [&] { delegate.resumeLaunch(); }},
                 {"setup finished", [&] { delegate.onboardingDidComplete(); }}};
    for (const auto& step : steps) {
        // A running timer brought the items up before this step.
        delegate.cursorAppsWindowController = delegate.createCursorAppsWindowController();
        const auto* shown = delegate.cursorAppsWindowController.get();
        ASSERT_TRUE(shown);
        step.run();
        EXPECT_EQ(delegate.cursorAppsWindowController.get(), shown) << step.step;
        EXPECT_EQ(fileSettings().cursorAppListActive, true) << step.step;
        if (delegate.cursorAppsWindowController) delegate.cursorAppsWindowController->close();
        delegate.cursorAppsWindowController.reset();
    }
}

TEST_F(Toggle, TheFlagOfAShortcutIsReportedOnceThenReset) {
    AppConfig::shared().loadSettings();
    delegate.analyticsActionIsShortcut = true;
    delegate.toggleAppActivityIconsAction({});
    EXPECT_FALSE(delegate.analyticsActionIsShortcut);
    delegate.toggleAppActivityIconsAction({});
}
