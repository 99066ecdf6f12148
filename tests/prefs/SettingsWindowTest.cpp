#include "PrefsFixture.h"
#include "common/EventLoopWait.h"
#include "prefs/PrefsPaneFactories.h"
#include "prefs/PrefsPanel.h"
#include "prefs/PrefsToolbarView.h"
#include "prefs/SettingsWindowController.h"
#include "prefs/ToolbarItemView.h"
#include "prefs/general/PrefsGeneralView.h"
#include "shortcuts/ShortcutManager.h"

#include <QClipboard>
#include <QLabel>
#include <QTest>

namespace {
class PrefsWindow : public PrefsFixture {
protected:
    std::unique_ptr<SettingsWindowController> open(const QString& panelID) {
        PrefsPaneFactories::install(PrefsPanel::general, [] { return new PrefsGeneralView; });
        auto controller = std::make_unique<SettingsWindowController>(PrefsVC::Actions{});
        controller->setStartupPanelID(panelID);
        controller->window()->move(300, 100);
        controller->window()->show();
        // The window has appeared once the toolbar marks the pane it opened on.
        const auto index = controller->prefsVC()->panelIDs().indexOf(panelID);
        EXPECT_TRUE(waitUntil([&] {
            const QList<ToolbarItemView*> items = controller->prefsVC()->toolbar()->toolbarItems();
            return index >= 0 && items.at(index)->isSelected();
        }));
        return controller;
    }
    static QStringList titles(const PrefsToolbarView* toolbar) {
        QStringList list;
        for (const ToolbarItemView* item : toolbar->toolbarItems())
            list << item->accessibleName();
        return list;
    }
    static double centre(const QWidget* window) { return window->x() + window->width() / 2.0; }
};
} // namespace

TEST_F(PrefsWindow, TheToolbarListsThePanesAndTimersOnlyWithTheFeature) {
    auto controller = open(PrefsPanel::general);
    EXPECT_EQ(controller->window()->windowTitle(), "Settings");
    EXPECT_EQ(titles(controller->prefsVC()->toolbar()),
              QStringList({"General", "Apps", "Design", "Clock", "System"}));
    setTimerFeature(true);
    auto withTimers = open(PrefsPanel::timer);
    EXPECT_EQ(titles(withTimers->prefsVC()->toolbar()),
              QStringList({"General", "Apps", "Design", "Clock", "Timers", "System"}));
    EXPECT_EQ(withTimers->prefsVC()->selectedPanelID(), PrefsPanel::timer);
}

TEST_F(PrefsWindow, PanesSetTheWidthAroundOneCentreAndOnlyTheChosenButtonIsMarked) {
    auto controller = open(PrefsPanel::general);
    QWidget* window = controller->window();
    PrefsToolbarView* toolbar = controller->prefsVC()->toolbar();
    EXPECT_EQ(window->width(), 484);
    const double first = centre(window);
    EXPECT_TRUE(toolbar->toolbarItems().at(0)->isSelected());

    toolbar->toolbarItems().at(1)->click();
    EXPECT_EQ(controller->prefsVC()->selectedPanelID(), PrefsPanel::apps);
    EXPECT_EQ(window->width(), 584);
    EXPECT_DOUBLE_EQ(centre(window), first);
    EXPECT_FALSE(toolbar->toolbarItems().at(0)->isSelected());
    EXPECT_TRUE(toolbar->toolbarItems().at(1)->isSelected());
    toolbar->toolbarItems().at(1)->click();
    EXPECT_TRUE(toolbar->toolbarItems().at(1)->isSelected()) << "pressing the marked button keeps it marked";

    window->move(window->x() + 120, window->y());
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::general));
    EXPECT_EQ(window->width(), 484);
    EXPECT_DOUBLE_EQ(centre(window), first) << "the window returns to its first centre";
    EXPECT_FALSE(controller->selectPanel("qm.prefs.nothing"));
    EXPECT_EQ(controller->prefsVC()->selectedPanelID(), PrefsPanel::general);
    EXPECT_GE(window->height(), PrefsVC::minimumHeight);
    EXPECT_LE(window->height(), PrefsVC::maximumHeight);
}

TEST_F(PrefsWindow, ShortcutsArePausedWhileItIsOpenAndClosingIsReported) {
    auto controller = open(PrefsPanel::general);
    int closes = 0;
    controller->onWindowClose = [&] { ++closes; };
    EXPECT_TRUE(ShortcutManager::shared().isPaused);
    EXPECT_TRUE(controller->prefsVC()->versionLabel()->text().startsWith("Version "));
    controller->window()->close();
    EXPECT_FALSE(ShortcutManager::shared().isPaused);
    EXPECT_TRUE(waitUntil([&] { return closes == 1; })) << "the close is reported once it has finished";
}

TEST_F(PrefsWindow, TheVersionLabelCopiesTheFullVersion) {
    auto controller = open(PrefsPanel::general);
    QLabel* label = controller->prefsVC()->versionLabel();
    const QString shown = label->text();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), "Copied!");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), controller->prefsVC()->fullVersionText());
    EXPECT_TRUE(controller->prefsVC()->fullVersionText().startsWith("v"));
    EXPECT_TRUE(waitUntil([&] { return label->text() == shown; }, 10000));
}

TEST_F(PrefsWindow, PaneViewsAreReportedAndAChangedSettingOnceOnClose) {
    auto controller = open(PrefsPanel::general);
    PrefsToolbarView* toolbar = controller->prefsVC()->toolbar();
    toolbar->toolbarItems().at(1)->click();
    toolbar->toolbarItems().at(2)->click();
    EXPECT_EQ(events("pref_tab_name"),
              QStringList({"pref_tab_view=pref_tab_general", "pref_tab_view=pref_tab_general",
                           "pref_tab_view=pref_tab_general", "pref_tab_view=pref_tab_layout"}))
        << "the window and its toolbar each report the startup pane";
    controller->window()->hide();
    EXPECT_EQ(events().last(), "prefs_closed") << "nothing changed, so no summary";

    controller->window()->show();
    AppConfig::shared().saveSettings([](Settings& settings) { settings.hideFromScreenshots = true; });
    analytics->records.clear();
    controller->window()->hide();
    EXPECT_EQ(events(), QStringList({"prefs_closed", "prefs_updated"}));
}

TEST_F(PrefsWindow, ATallerPaneMakesTheWindowTallerUpToItsLimit) {
    const auto tallPane = [](int height) {
        return [height] {
            auto* pane = new QWidget;
            pane->setMinimumHeight(height);
            return pane;
        };
    };
    PrefsPaneFactories::install(PrefsPanel::apps, tallPane(600));
    PrefsPaneFactories::install(PrefsPanel::clock, tallPane(2000));
    auto controller = open(PrefsPanel::general);
    QWidget* window = controller->window();
    const int generalHeight = window->height();
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::apps));
    EXPECT_EQ(window->width(), 584);
    EXPECT_GT(window->height(), generalHeight);
    EXPECT_LE(window->height(), PrefsVC::maximumHeight);
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::clock));
    EXPECT_EQ(window->height(), PrefsVC::maximumHeight) << "beyond the limit the pane scrolls";
    PrefsPaneFactories::install(PrefsPanel::apps, {});
    PrefsPaneFactories::install(PrefsPanel::clock, {});
}
