/*
 * Checks the pane of watched apps against the settings on disk: what it shows when opened, what
 * edit mode changes and when a change is written. A test stores a list first, then builds and
 * shows a pane, and compares its widgets with the settings read back. A tick changes the pane's
 * own appList at once, while the stored list keeps its old value until the pane saves.
 */
#include "prefs/general/PrefsGeneralVC.h"

#include "AppsFixture.h"
#include "settings/AppConfig.h"
#include "settings/SettingsCoder.h"
#include "settings/SettingsFile.h"
#include "shortcuts/KeyboardShortcutView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GeneralPaneApps : public ::testing::Test, protected AppsFixture {
protected:
    // The apps go in as Mail, Chat, zed, so the sorted order expected in edit mode cannot come
    // from the order of installation.
    GeneralPaneApps() {
        AppConfig::shared().loadSettings();
        install(systemApps(), "org.example.Mail", "Mail");
        install(systemApps(), "org.example.Chat", "Chat");
        install(systemApps(), "org.example.Zed", "zed");
    }
    // Adds a tick mark only where the user can tick the item: a ticked Mail reads "Mail [x]", an
    // unticked one "Mail [ ]", and a row without a box plain "Mail".
    static QStringList rows(const QTableWidget* table) {
        QStringList out;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* item = table->item(row, 0);
            out << item->text() + (item->flags() & Qt::ItemIsUserCheckable
                                       ? (item->checkState() == Qt::Checked ? " [x]" : " [ ]")
                                       : "");
        }
        return out;
    }
};

} // namespace

TEST_F(GeneralPaneApps, ShowsTheStoredListAndCountsIt) {
    const struct {
        QList<WatchedApp> stored;
        QString summary;
    } cases[] = {
        {{}, "Watching 0 Apps"},
        {{app("org.example.Mail", "Mail")}, "Watching 1 App"},
        {{app("org.example.Mail", "Mail"), app("org.example.Gone", "Gone")}, "Watching 2 Apps"},
    };
    for (const auto& c : cases) {
        storeWatched(c.stored);
        PrefsGeneralVC pane;
        ASSERT_TRUE(pane.appIconsShortcutView && pane.clearAppIconsShortcutView && pane.runAtLoginCheckbox);
        pane.show();
        EXPECT_EQ(pane.numberOfAppsTextField->text(), c.summary);
        EXPECT_EQ(pane.appActivityTableView->rowCount(), c.stored.size()) << "stored order, no tick boxes";
        EXPECT_EQ(pane.editAppsListButton->text(), "Edit");
    }
}

TEST_F(GeneralPaneApps, LoadingTheRecordersNeverStoresAnEmptyList) {
    storeWatched(QList<WatchedApp>{app("org.example.Mail", "Mail"), app("org.example.Chat", "Chat")});
    // Set to true so that a save made while the pane loads leaves a trace: the flag reads false
    // afterwards. The list checked below has then been through that save and must still hold both
    // apps.
    AppConfig::shared().saveSettings([](Settings& settings) { settings.cursorAppListIsAutomatic = true; });
    PrefsGeneralVC pane;
    pane.show();
    const Settings stored = AppConfig::shared().loadSettings();
    EXPECT_EQ(stored.cursorAppListIsAutomatic, false) << "showing the clear-icons shortcut saved the pane";
    ASSERT_TRUE(stored.cursorAppList);
    EXPECT_EQ(ids(*stored.cursorAppList), (QStringList{"org.example.Mail", "org.example.Chat"}));
    EXPECT_EQ(pane.clearAppIconsShortcutView->shortcut()->keyCode, 125);
}

TEST_F(GeneralPaneApps, EditModeTicksInstalledAppsAndLeavingSaves) {
    storeWatched(QList<WatchedApp>{app("org.example.Mail", "Mail"), app("org.example.Gone", "Gone")});
    auto pane = std::make_unique<PrefsGeneralVC>();
    pane->show();
    QTest::mouseClick(pane->editAppsListButton, Qt::LeftButton);
    EXPECT_EQ(pane->editAppsListButton->text(), "Done");
    EXPECT_EQ(rows(pane->appActivityTableView), (QStringList{"Chat [ ]", "Mail [x]", "zed [ ]"}))
        << "the installed apps, sorted, ticked when monitored";

    // Row 0 is Chat and row 1 is Mail, by the order checked above. Starting from Mail and Gone,
    // the two changes leave Chat and Gone, so the count stays at 2 although the list differs. Gone
    // has no row, so it can only survive if the pane edits its list instead of rebuilding it from
    // the rows.
    pane->appActivityTableView->item(0, 0)->setCheckState(Qt::Checked);
    pane->appActivityTableView->item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(names(pane->appList), (QStringList{"Chat", "Gone"})) << "an app not installed stays";
    EXPECT_EQ(pane->numberOfAppsTextField->text(), "Watching 2 Apps");
    EXPECT_EQ(names(*storedWatched()), (QStringList{"Mail", "Gone"})) << "nothing saved before leaving";

    pane->clearAppIconsShortcutView->setShortcut(std::nullopt);
    EXPECT_EQ(names(*storedWatched()), (QStringList{"Chat", "Gone"}))
        << "a clear-icons change saves the pane";
    pane->appIconsShortcutView->setShortcut(std::nullopt);
    pane->hide();
    EXPECT_FALSE(pane->editingApps);
    // As written: reading through the configuration would fill in the default shortcut again.
    const Settings stored = SettingsCoder::fromXml(SettingsFile::read(*AppConfig::settingsFileURL()).bytes);
    EXPECT_FALSE(stored.cursorAppListShortcut) << "a cleared recorder stores the shortcut as absent";
    EXPECT_EQ(stored.cursorAppListIsAutomatic, false);
}
