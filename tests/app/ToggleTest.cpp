#include "app/AppDelegate.h"
#include "common/TempEnv.h"
#include "overlay/CursorAppsWindowController.h"
#include "overlay/ViewModel.h"
#include "settings/AppConfig.h"
#include "settings/SettingsCoder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class Toggle : public ::testing::Test {
protected:
    Settings fileSettings() const {
        QFile file(env.configHome() + "/Quillmere.plist");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return SettingsCoder::fromXml(file.readAll());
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

TEST_F(Toggle, ShowingKeepsWhatAnotherWriterSavedMeanwhile) {
    AppConfig::shared().loadSettings();
    // Another writer changes the file after our last load; showing reloads it and must not undo it.
    Settings changed = fileSettings();
    changed.spotlightDiameter = 777;
    QFile file(env.configHome() + "/Quillmere.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SettingsCoder::toXml(changed));
    file.close();

    delegate.toggleAppActivityIconsAction({});
    EXPECT_EQ(fileSettings().spotlightDiameter, 777);
    EXPECT_EQ(fileSettings().cursorAppListActive, true);
    delegate.toggleAppActivityIconsAction({});
}

TEST_F(Toggle, TheFlagOfAShortcutIsReportedOnceThenReset) {
    AppConfig::shared().loadSettings();
    delegate.analyticsActionIsShortcut = true;
    delegate.toggleAppActivityIconsAction({});
    EXPECT_FALSE(delegate.analyticsActionIsShortcut);
    delegate.toggleAppActivityIconsAction({});
}
