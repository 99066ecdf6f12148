/*
 * Drives the settings window through its toolbar and controller, and checks the chosen pane, the
 * window's size and place, and the events reported. Tests get their window from open(), which
 * shows it on a fake screen and waits until the toolbar marks the startup pane. Animations run on
 * a time scale of 0, so widths are compared right after a pane is chosen, while scroll bars,
 * layout and the report of a close are waited for. Pane factories outlast a test, so a test that
 * installs its own pane puts an empty factory back at its end.
 */
#include "PrefsFixture.h"
#include "common/EventLoopWait.h"
#include "fakes/FakeScreens.h"
#include "prefs/PrefsPane.h"
#include "prefs/PrefsPaneFactories.h"
#include "prefs/PrefsPanel.h"
#include "prefs/PrefsToolbarView.h"
#include "prefs/SettingsWindowController.h"
#include "prefs/general/PrefsGeneralView.h"
#include "shortcuts/ShortcutManager.h"
#include "ui/ToolbarItemView.h"
#include "windows/PresentedWindows.h"

#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
// The faked screens belong to the fixture, so they are in place before a test body opens a window
// and are destroyed after the controller held in that body.
class PrefsWindow : public PrefsFixture {
protected:
    // Wide enough for every pane around the place the window opens at.
    FakeScreens screens{{{QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900), nullptr}}};
    // Gives back a visible window that has settled on the given pane. The factory goes in before
    // the controller is built, and the startup pane is set before the window is shown; tests with
    // panes or screens of their own set those up before calling this.
    std::unique_ptr<SettingsWindowController> open(const QString& panelID) {
        PrefsPaneFactories::install(PrefsPanel::general, [] { return new PrefsGeneralView; });
        auto controller = std::make_unique<SettingsWindowController>(PrefsVC::Actions{});
        controller->setStartupPanelID(panelID);
        controller->window()->move(300, 100);
        controller->window()->show();
        // The window has appeared once the toolbar marks the pane it opened on.
        const auto index = controller->prefsVC()->panelIDs().indexOf(panelID);
        // An ID that is not among the panels gives index -1; the test for it keeps items.at() in
        // range, and the wait then runs out and fails. EXPECT is used because the ASSERT macros
        // return without a value and cannot stand in a function that returns one.
        EXPECT_TRUE(waitUntil([&] {
            const QList<ToolbarItemView*> items = controller->prefsVC()->toolbar()->toolbarItems();
            return index >= 0 && items.at(index)->isSelected();
        }));
        return controller;
    }
    // Reads the accessible names, so the expected lists also fix what a screen reader is told, in
    // toolbar order.
    static QStringList titles(const PrefsToolbarView* toolbar) {
        QStringList list;
        for (const ToolbarItemView* item : toolbar->toolbarItems())
            list << item->accessibleName();
        return list;
    }
    // Divides by 2.0 so that an odd width keeps its half pixel. A window at x 300 that is 484 wide
    // has its centre at 542; one 584 wide has to stand at x 250 to share it.
    static double centre(const QWidget* window) { return window->x() + window->width() / 2.0; }
};
} // namespace

TEST_F(PrefsWindow, TheToolbarListsThePanesAndTimersOnlyWithTheFeature) {
    auto controller = open(PrefsPanel::general);
    EXPECT_EQ(controller->window()->windowTitle(), "Settings");
    EXPECT_EQ(titles(controller->prefsVC()->toolbar()),
              QStringList({"General", "Apps", "Design", "Clock", "System"}));
    // The flag is set before the second window is built, and that new window is the one expected
    // to list Timers, between Clock and System.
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

    // After a move by the user, the next change of width has to start from the window's present
    // centre. One remembered from opening would pull the window back by 120.
    window->move(window->x() + 120, window->y());
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::general));
    EXPECT_EQ(window->width(), 484);
    EXPECT_DOUBLE_EQ(centre(window), first + 120) << "the window stays where the user moved it";
    // An unknown ID is refused with false, and the pane chosen before stays selected.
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
    // The pause has ended by the time close() returns, whereas the callback comes later through
    // the event loop, so only the count is waited for.
    controller->window()->close();
    EXPECT_FALSE(ShortcutManager::shared().isPaused);
    EXPECT_TRUE(waitUntil([&] { return closes == 1; })) << "the close is reported once it has finished";
}

TEST_F(PrefsWindow, TheVersionLabelCopiesTheFullVersion) {
    auto controller = open(PrefsPanel::general);
    QLabel* label = controller->prefsVC()->versionLabel();
    // Kept before the click, because the label's text gives way to "Copied!" and has to come back
    // by itself. The clipboard gets the full version, which begins with "v", and not the label's
    // own text, which begins with "Version ".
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
    // The first two entries are the startup pane, reported twice. The third is the click on Apps,
    // which is reported under the same name as General, and the fourth is the click on Design,
    // reported as pref_tab_layout.
    EXPECT_EQ(events("pref_tab_name"),
              QStringList({"pref_tab_view=pref_tab_general", "pref_tab_view=pref_tab_general",
                           "pref_tab_view=pref_tab_general", "pref_tab_view=pref_tab_layout"}))
        << "the window and its toolbar each report the startup pane";
    controller->window()->hide();
    EXPECT_EQ(events().last(), "prefs_closed") << "nothing changed, so no summary";

    controller->window()->show();
    // The setting changes while the window is open, so this hide has a difference to report,
    // unlike the one before. Clearing the records afterwards leaves out what showing the window
    // recorded, and the two events expected are those of the hide alone.
    AppConfig::shared().saveSettings([](Settings& settings) { settings.hideFromScreenshots = true; });
    analytics->records.clear();
    controller->window()->hide();
    EXPECT_EQ(events(), QStringList({"prefs_closed", "prefs_updated"}));
}

TEST_F(PrefsWindow, ATallerPaneMakesTheWindowTallerUpToItsLimitAndAShorterOneShorter) {
    // Makes a factory for a pane of at least the given height. The inner lambda copies the height,
    // since it is called long after tallPane has returned.
    const auto tallPane = [](int height) {
        return [height] {
            auto* pane = new PrefsPane;
            pane->setMinimumHeight(height);
            return pane;
        };
    };
    PrefsPaneFactories::install(PrefsPanel::apps, tallPane(600));
    PrefsPaneFactories::install(PrefsPanel::clock, tallPane(2000));
    const QRect shortScreen(0, 0, 1440, 800);
    // Replaced before the window opens. The window starts at y 100, so growing to its limit on a
    // screen 800 high can carry its lower edge past the last row, 799, unless it moves up.
    screens.screens = {{shortScreen, shortScreen, nullptr}};
    auto controller = open(PrefsPanel::general);
    QWidget* window = controller->window();
    const int generalHeight = window->height();
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::apps));
    EXPECT_EQ(window->width(), 584);
    const int appsHeight = window->height();
    EXPECT_GT(appsHeight, generalHeight);
    EXPECT_LE(appsHeight, PrefsVC::maximumHeight);
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::clock));
    EXPECT_EQ(window->height(), PrefsVC::maximumHeight) << "beyond the limit the pane scrolls";
    EXPECT_LE(window->frameGeometry().bottom(), shortScreen.bottom())
        << "grown taller, it moves up to stay on the screen";
    // Going back to Apps and then General has to give the exact heights measured on the way up; a
    // window that only grew would pass the checks before this one.
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::apps));
    EXPECT_EQ(window->height(), appsHeight) << "a shorter pane makes the window shorter again";
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::general));
    EXPECT_EQ(window->height(), generalHeight);
    PrefsPaneFactories::install(PrefsPanel::apps, {});
    PrefsPaneFactories::install(PrefsPanel::clock, {});
}

// A large pane (the Design pane at a large pointer size) leaves the others their own size: the General pane
// fits its narrower window without being clipped or scrolled.
TEST_F(PrefsWindow, EachPaneIsSizedByItselfNotByTheLargestPane) {
    PrefsPaneFactories::install(PrefsPanel::clock, [] {
        auto* pane = new PrefsPane;
        pane->setMinimumSize(700, 2000);
        return pane;
    });
    auto controller = open(PrefsPanel::general);
    // The pane lies in a container, and the container in the scroll area's viewport. A container
    // that kept the size of the largest pane, here at least 700 by 2000, would not fit the
    // viewport when General is shown.
    const auto fits = [&](const QString& panelID) {
        const QWidget* stack = controller->prefsVC()->pane(panelID)->parentWidget();
        const QWidget* viewport = stack->parentWidget();
        return stack->width() <= viewport->width() && stack->height() <= viewport->height();
    };
    EXPECT_TRUE(fits(PrefsPanel::general));
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::clock));
    EXPECT_FALSE(fits(PrefsPanel::clock)) << "the large one scrolls";
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::general));
    EXPECT_TRUE(waitUntil([&] { return fits(PrefsPanel::general); }));
    PrefsPaneFactories::install(PrefsPanel::clock, {});
}

TEST_F(PrefsWindow, EveryPaneHasItsWidthTheMomentItIsChosen) {
    setTimerFeature(true);
    auto controller = open(PrefsPanel::general);
    QWidget* window = controller->window();
    const double first = centre(window);
    // Buttons and panel IDs share one order, so index i names both the button pressed and the pane
    // expected.
    const QList<ToolbarItemView*> items = controller->prefsVC()->toolbar()->toolbarItems();
    const QStringList panels = controller->prefsVC()->panelIDs();
    ASSERT_EQ(items.size(), 6);
    // Every button in turn, then General again: no waiting, the animations run on a time scale of 0.
    for (int i : {1, 2, 3, 4, 5, 0}) {
        items.at(i)->click();
        EXPECT_EQ(controller->prefsVC()->selectedPanelID(), panels.at(i));
        // General is 484 wide and the others 584, so the window moves 50 to the left on leaving
        // General and 50 to the right on coming back, and its centre stays exactly where it was.
        EXPECT_EQ(window->width(), i == 0 ? 484 : 584) << panels.at(i).toStdString();
        EXPECT_DOUBLE_EQ(centre(window), first) << panels.at(i).toStdString();
    }
}

TEST_F(PrefsWindow, APaneIsToldWhenItComesOnScreenAndWhenItLeaves) {
    struct Pane : PrefsPane {
        QStringList* calls;
        explicit Pane(QStringList* calls)
            : calls(calls) {}
        // The pane's constructor is given no panel, so the title Clock in the expected list also
        // shows that the pane knows its panel by the time it appears.
        void paneWillAppear() override { *calls << "appear " + panel().title; }
        void paneDidDisappear() override { *calls << "disappear " + panel().title; }
    };
    // Declared before the controller, so the list still exists while the window and its pane are
    // torn down.
    QStringList calls;
    PrefsPaneFactories::install(PrefsPanel::clock, [&calls] { return new Pane(&calls); });
    auto controller = open(PrefsPanel::general);
    EXPECT_TRUE(calls.isEmpty()) << "made with the window, not on screen";
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::clock));
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::apps));
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::clock));
    controller->window()->hide();
    controller->window()->show();
    // In order: Clock chosen, left for Apps, chosen again, window hidden, window shown. Hiding and
    // showing the window counts for the chosen pane just as changing panes does.
    EXPECT_EQ(calls, QStringList({"appear Clock", "disappear Clock", "appear Clock", "disappear Clock",
                                  "appear Clock"}));
    PrefsPaneFactories::install(PrefsPanel::clock, {});
}

TEST_F(PrefsWindow, ToolbarSymbolsAreFortyTwoAndAHalfHighThirtyBelowTheTop) {
    auto controller = open(PrefsPanel::general);
    PrefsToolbarView* toolbar = controller->prefsVC()->toolbar();
    ToolbarItemView* general = toolbar->toolbarItems().first();
    EXPECT_EQ(general->mapTo(toolbar, QPoint()).y(), 30);
    EXPECT_EQ(general->height(), 75 + 2 * 2);
    // The symbol's ink, in the selected colour, down to the first row without any above the title.
    general->clearFocus();
    const QImage button = general->grab().toImage();
    // Tells whether a row holds at least one pixel that is strongly blue and weak in red, which is
    // how the selected colour is told from the background.
    const auto inkIn = [&button](int y) {
        for (int x = 0; x < button.width(); ++x) {
            const QColor pixel = button.pixelColor(x, y);
            if (pixel.blue() > 200 && pixel.red() < 120) return true;
        }
        return false;
    };
    // top stops at the first row with ink and bottom at the first row after it without, so the
    // difference is the symbol's height: ink in rows 12 to 54 gives 12 and 55, hence 43. Without
    // ink both stop at the image's height, and the difference of 0 fails the first check. The
    // height is tested before inkIn, which keeps the row inside the image.
    int top = 0;
    while (top < button.height() && !inkIn(top))
        ++top;
    int bottom = top;
    while (bottom < button.height() && inkIn(bottom))
        ++bottom;
    EXPECT_GE(bottom - top, 40) << "from " << top << " to " << bottom;
    EXPECT_LE(bottom - top, 46);
}

// From the toolbar's last button Tab lands on the pane's first control, with no stop that shows nothing.
TEST_F(PrefsWindow, TabGoesFromTheToolbarStraightToThePane) {
    auto controller = open(PrefsPanel::general);
    QWidget* window = controller->window();
    ToolbarItemView* last = controller->prefsVC()->toolbar()->toolbarItems().last();
    last->setFocus(Qt::TabFocusReason);
    // A window's focusWidget() names the child that has the focus or would get it, so the test
    // does not depend on the window being the active one.
    ASSERT_EQ(window->focusWidget(), last);
    QTest::keyClick(last, Qt::Key_Tab);
    QWidget* next = window->focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(controller->prefsVC()->pane(PrefsPanel::general)->isAncestorOf(next))
        << next->metaObject()->className();
}

// A pane whose controls want more than its panel's width (a larger desktop font) widens the window rather
// than lie past its edge; the next pane has its own width again.
TEST_F(PrefsWindow, APaneWiderThanItsPanelWidensTheWindow) {
    PrefsPaneFactories::install(PrefsPanel::clock, [] {
        auto* pane = new PrefsPane;
        pane->setMinimumWidth(650);
        return pane;
    });
    auto controller = open(PrefsPanel::general);
    const auto* scroller = controller->prefsVC()->findChild<QScrollArea*>();
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::clock));
    EXPECT_TRUE(waitUntil([&] { return controller->window()->width() == 650; }));
    // A maximum of 0 means there is nothing to scroll to sideways, so the pane's 650 lie wholly
    // inside the window.
    EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(controller->selectPanel(PrefsPanel::apps));
    EXPECT_EQ(controller->window()->width(), 584);
    PrefsPaneFactories::install(PrefsPanel::clock, {});
}

// On a screen too short for a pane, its scroll bar takes part of the width: the pane narrows by it or the
// window widens by it. After General -> the pane (and after a close and reopen) nothing of it is scrolled
// sideways or lies under the bar. The Design pane needs the bar on these screens.
TEST_F(PrefsWindow, APaneTallerThanTheWindowNeverScrollsSidewaysNorHidesUnderTheBar) {
    setTimerFeature(true);
    // Copied before the settings window installs itself and put back at the end, so that later
    // tests find the window factories as they were.
    const WindowFactories windows = WindowFactories::installed();
    SettingsWindowController::install(PrefsVC::Actions{});
    for (const QSize screen : {QSize(1280, 720), QSize(1024, 600)}) {
        screens.screens = {{QRect(QPoint(), screen), QRect(QPoint(), screen), nullptr}};
        auto controller = open(PrefsPanel::general);
        const auto* scroller = controller->prefsVC()->findChild<QScrollArea*>();
        ASSERT_NE(scroller, nullptr);
        const QStringList panels = controller->prefsVC()->panelIDs();
        // Holds when the window has at least the panel's width and the pane fills the viewport
        // exactly from its left edge. The viewport excludes the scroll bar: with a bar 15 wide, a
        // window of 584 leaves 569, so either the pane takes 569 or the window grows to 599.
        const auto fits = [&](const QString& panelID) {
            const QWidget* pane = controller->prefsVC()->pane(panelID);
            return controller->window()->width() >= PrefsPanel::widthFor(panelID) && pane->isVisible() &&
                   pane->mapTo(scroller->viewport(), QPoint()).x() == 0 &&
                   pane->width() == scroller->viewport()->width() &&
                   scroller->horizontalScrollBar()->maximum() == 0;
        };
        // The bar shows once the window's height has reached the scroller.
        const auto check = [&](const QString& panelID, const std::string& what) {
            // The bar is demanded for the Design pane alone; the other panes may or may not need
            // one on these screens.
            if (panelID == PrefsPanel::layout)
                EXPECT_TRUE(waitUntil([&] { return scroller->verticalScrollBar()->isVisible(); })) << what;
            // Layout work that is already waiting runs first, so that the check is not met by
            // sizes about to change.
            QCoreApplication::processEvents();
            EXPECT_TRUE(waitUntil([&] { return fits(panelID); })) << what;
        };
        const QList<ToolbarItemView*> items = controller->prefsVC()->toolbar()->toolbarItems();
        for (int i = 0; i < panels.size(); ++i) {
            const std::string what =
                QString("%1x%2 %3").arg(screen.width()).arg(screen.height()).arg(panels.at(i)).toStdString();
            // Another pane is chosen first, so that the second click is a real change: General is
            // reached from Apps, and the others from General.
            items.at(i == 0 ? 1 : 0)->click();
            items.at(i)->click();
            check(panels.at(i), what);
        }
        // Set before the window closes, so that showing it again opens on Design without a click
        // on the toolbar.
        controller->setStartupPanelID(PrefsPanel::layout);
        controller->window()->close();
        controller->window()->show();
        check(PrefsPanel::layout, "reopened");
    }
    for (const PrefsPanel& panel : PrefsPanel::all(true))
        PrefsPaneFactories::install(panel.identifier, {});
    WindowFactories::installed() = windows;
}
