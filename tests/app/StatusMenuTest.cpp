/*
 * Drives the tray menu without opening it: a test changes the stored settings, the timer flag or
 * the shared timers, has the menu validate an item or rebuild its timer submenu, and then reads
 * the resulting actions. An action keeps its old title, visibility and shortcut until that call,
 * so each change is followed by a new validation. Hot keys, timers and settings are shared by the
 * whole process, which is why the fixture and the shortcut tests put them back.
 */
#include "app/StatusMenu.h"

#include "Shell.h"
#include "app/FormatTimerDuration.h"
#include "common/TempEnv.h"
#include "fakes/FakeHotKeyServer.h"
#include "platform/common/SuperKeyTranslator.h"
#include "platform/common/UserDefaults.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutManager.h"
#include "timers/TimerCreator.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
class TrayMenu : public ::testing::Test {
protected:
    // Runs after env and shell are built, so the settings are read with the test's environment
    // already in place.
    TrayMenu() { AppConfig::shared().loadSettings(); }
    ~TrayMenu() override {
        // The timers belong to the shared TimerCreator and not to the shell; left there, they
        // would be listed in the next test's submenu.
        TimerCreator::shared().cancelAllTimers();
        UserDefaults::remove(QStringLiteral("analytics/flagOverrides/timer-feature"));
    }

    // Changes the shared settings in memory and writes them out as well, so both hold the same
    // values. Hot keys are not touched: a test that needs them registered calls
    // shell.shortcuts.apply() afterwards.
    void store(const std::function<void(Settings&)>& change) {
        change(AppConfig::shared().settings);
        AppConfig::shared().writeSettings();
    }
    // Leaves no hot key registered for the next test.
    void unregisterShortcuts() {
        // The three shortcuts are reset one by one, so that none is registered whatever a new
        // Settings starts with.
        Settings none;
        none.cursorAppListShortcut.reset();
        none.centerCursorShortcut.reset();
        none.clearAppIconsShortcut.reset();
        shell.shortcuts.apply(none);
    }
    void completeSetup() {
        store([](Settings& s) { s.hasCompletedOnboarding = true; });
    }
    static void setTimerFeature(bool on) {
        UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), on);
    }
    // What the user sees of an item after the menu validated it: shown and enabled.
    std::pair<bool, bool> validated(QAction* item) {
        // Validation comes first because it also sets the visibility; isVisible() read before it
        // would tell the state left by an earlier call.
        const bool enabled = menu.validateMenuItem(item);
        return {item->isVisible(), enabled};
    }
    QStringList submenuTitles() {
        // Rebuilt on each call, so actions a test took from the submenu earlier should be fetched
        // again afterwards.
        menu.rebuildTimerSubmenu();
        QStringList titles;
        for (QAction* item : menu.timerSubmenu->actions())
            titles << (item->isSeparator() ? QStringLiteral("---") : item->text());
        return titles;
    }

    // The order matters: env is there before the shell is built and goes after it, and menu refers
    // into shell.
    TempEnv env;
    Shell shell;
    StatusMenu& menu = shell.statusMenu;
};

const std::pair<bool, bool> shownEnabled{true, true};
const std::pair<bool, bool> hiddenDisabled{false, false};
} // namespace

TEST_F(TrayMenu, BeforeSetupOnlyRunSetupAndTheUngatedItemsShow) {
    // With the flag on, a hidden timer item can be put down to the unfinished setup and not to the
    // feature being off.
    setTimerFeature(true);
    for (QAction* gated : {menu.appActivityMenuItem, menu.clearAppIconsMenuItem, menu.centerCursorMenuItem,
                           menu.timerMenuItem, menu.settingsMenuItem, menu.settingsSeparatorMenuItem,
                           menu.feedbackMenuItem, menu.feedbackSeparatorMenuItem})
        EXPECT_EQ(validated(gated), hiddenDisabled) << gated->text().toStdString();
    EXPECT_EQ(validated(menu.runSetupMenuItem), shownEnabled);
    EXPECT_EQ(validated(menu.quitMenuItem), shownEnabled);
    EXPECT_EQ(validated(menu.aboutMenuItem), shownEnabled);
}

TEST_F(TrayMenu, AfterSetupTheGatedItemsShowAndTheTimerItemFollowsTheFlag) {
    completeSetup();
    EXPECT_EQ(validated(menu.runSetupMenuItem), hiddenDisabled);
    for (QAction* gated : {menu.appActivityMenuItem, menu.clearAppIconsMenuItem, menu.centerCursorMenuItem,
                           menu.settingsMenuItem, menu.settingsSeparatorMenuItem, menu.feedbackMenuItem,
                           menu.feedbackSeparatorMenuItem})
        EXPECT_EQ(validated(gated), shownEnabled) << gated->text().toStdString();
    // Setup alone is not enough for this item. The flag is read at validation, so turning it on
    // shows the item in the same menu without a rebuild.
    EXPECT_EQ(validated(menu.timerMenuItem), hiddenDisabled) << "timer feature off";
    setTimerFeature(true);
    EXPECT_EQ(validated(menu.timerMenuItem), shownEnabled);
    EXPECT_FALSE(menu.spotlightMenuItem->isVisible());
}

TEST_F(TrayMenu, TheShowHideTitleFollowsTheItemsBesideThePointer) {
    completeSetup();
    menu.validateMenuItem(menu.appActivityMenuItem);
    EXPECT_EQ(menu.appActivityMenuItem->text(), "Show All Items");
    // The toggle creates the window controller of the items, and the title follows at the next
    // validation: "Hide All Items" while they are up, "Show All Items" after the second toggle.
    shell.items.toggleAppActivityIconsAction(QStringLiteral("test"));
    ASSERT_TRUE(shell.items.cursorAppsWindowController());
    menu.validateMenuItem(menu.appActivityMenuItem);
    EXPECT_EQ(menu.appActivityMenuItem->text(), "Hide All Items");
    shell.items.toggleAppActivityIconsAction(QStringLiteral("test"));
    menu.validateMenuItem(menu.appActivityMenuItem);
    EXPECT_EQ(menu.appActivityMenuItem->text(), "Show All Items");
}

TEST_F(TrayMenu, KeyEquivalentsComeFromTheStoredShortcuts) {
    completeSetup();
    // Command-Shift-A with stray bits outside the menu modifiers; F5; none.
    store([](Settings& s) {
        // Of these modifiers 0x120000 is kept, Command with Shift, while 0x800000 and 0x8 are
        // dropped. Key code 0 becomes "A", and Command becomes Qt::META, not Qt::CTRL.
        s.cursorAppListShortcut = CGSKeyboardShortcutDefinition{0, 0, 0x120000 | 0x800000 | 0x8, {}};
        s.clearAppIconsShortcut = CGSKeyboardShortcutDefinition{3, 96, 0x40000, {}};
    });
    menu.validateMenuItem(menu.appActivityMenuItem);
    menu.validateMenuItem(menu.clearAppIconsMenuItem);
    EXPECT_EQ(StatusMenu::keyEquivalent(menu.appActivityMenuItem), (KeyEquivalent{"A", 0x120000}));
    EXPECT_EQ(menu.appActivityMenuItem->shortcut(), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_A));
    // A function key has no printable character, so F5 (key code 96) is held as the character
    // 0xF708 and turned into Qt::Key_F5 for the action.
    EXPECT_EQ(StatusMenu::keyEquivalent(menu.clearAppIconsMenuItem),
              (KeyEquivalent{QString(QChar(0xF708)), 0x40000}));
    EXPECT_EQ(menu.clearAppIconsMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
    EXPECT_EQ(KeyEquivalent::from(std::nullopt), KeyEquivalent{});
    EXPECT_TRUE(KeyEquivalent{}.keySequence().isEmpty());
}

// Menus show shortcuts in Qt's native text; the Command key reads as the desktop's Super.
TEST_F(TrayMenu, KeyEquivalentsNameTheSuperKey) {
    // Has to be installed before the shortcuts are turned into native text below, since the name
    // of the key is looked up then.
    SuperKeyTranslator::install();
    completeSetup();
    store([](Settings& s) {
        s.cursorAppListShortcut = CGSKeyboardShortcutDefinition{0, 126, 0x120000, {}};
        // 0x1c0000 is 0x100000, 0x80000 and 0x40000 together: Super, Alt and Ctrl. The line above
        // has 0x100000 with 0x20000, Super and Shift.
        s.clearAppIconsShortcut = CGSKeyboardShortcutDefinition{3, 96, 0x1c0000, {}};
    });
    menu.validateMenuItem(menu.appActivityMenuItem);
    menu.validateMenuItem(menu.clearAppIconsMenuItem);
    EXPECT_EQ(menu.appActivityMenuItem->shortcut().toString(QKeySequence::NativeText), "Super+Shift+Up");
    EXPECT_EQ(menu.clearAppIconsMenuItem->shortcut().toString(QKeySequence::NativeText), "Super+Ctrl+Alt+F5");
}

// A combination another program holds does nothing; the menu does not offer it as the item's shortcut.
TEST_F(TrayMenu, ARefusedShortcutIsNoKeyEquivalent) {
    FakeHotKeyServer server;
    // Key code 125 is the Down key. No shortcut is stored here, so the settings' own ones apply,
    // and clearing the icons is the command that uses Down.
    server.faults.refusedKeys.insert(125);
    completeSetup();
    shell.shortcuts.apply(AppConfig::shared().settings);
    menu.validateMenuItem(menu.clearAppIconsMenuItem);
    menu.validateMenuItem(menu.centerCursorMenuItem);
    EXPECT_TRUE(menu.clearAppIconsMenuItem->shortcut().isEmpty());
    EXPECT_EQ(StatusMenu::keyEquivalent(menu.clearAppIconsMenuItem), KeyEquivalent{});
    EXPECT_FALSE(menu.centerCursorMenuItem->shortcut().isEmpty()) << "a working one is offered";

    server.faults.refusedKeys.clear();
    // Registers the hot keys again, now that the server accepts Down. The menu offers the key at
    // its next validation, with no second apply().
    ShortcutManager::shared().hotKeysCameBackOn();
    menu.validateMenuItem(menu.clearAppIconsMenuItem);
    EXPECT_EQ(menu.clearAppIconsMenuItem->shortcut(), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Down));
    unregisterShortcuts();
}

// Each key is shown beside the one command it runs: one combination stored for two commands works for the
// first, and a refused one stored under an identifier of no command (registered under the command's own)
// is still left out.
TEST_F(TrayMenu, AKeyIsShownBesideTheOneItemItRuns) {
    FakeHotKeyServer server;
    completeSetup();
    // The first number is the identifier of the command, 2 for centring the pointer and 3 for
    // clearing the icons. Both get plain F5, key code 96 without modifiers.
    store([](Settings& s) {
        s.centerCursorShortcut = CGSKeyboardShortcutDefinition{2, 96, 0, {}};
        s.clearAppIconsShortcut = CGSKeyboardShortcutDefinition{3, 96, 0, {}};
    });
    shell.shortcuts.apply(AppConfig::shared().settings);
    // The clear item is validated first and still gets no key, so who owns F5 does not depend on
    // the order of validation.
    menu.validateMenuItem(menu.clearAppIconsMenuItem);
    menu.validateMenuItem(menu.centerCursorMenuItem);
    EXPECT_EQ(menu.centerCursorMenuItem->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(menu.clearAppIconsMenuItem->shortcut().isEmpty()) << "F5 runs Center Pointer only";

    server.faults.refusedKeys.insert(41);
    // Centring gives up F5 for a combination that is refused, under the unknown identifier 99. F5
    // thereby falls to the clear command, whose stored shortcut has not changed.
    store([](Settings& s) { s.centerCursorShortcut = CGSKeyboardShortcutDefinition{99, 41, 0x120000, {}}; });
    shell.shortcuts.apply(AppConfig::shared().settings);
    menu.validateMenuItem(menu.clearAppIconsMenuItem);
    menu.validateMenuItem(menu.centerCursorMenuItem);
    EXPECT_TRUE(menu.centerCursorMenuItem->shortcut().isEmpty());
    EXPECT_EQ(menu.clearAppIconsMenuItem->shortcut(), QKeySequence(Qt::Key_F5)) << "F5 is free for it now";
    // Called while the fake server still exists: it is local to the test and goes before the
    // fixture does.
    unregisterShortcuts();
}

TEST_F(TrayMenu, TheTimerSubmenuOffersPresetsThenTheInAppTimers) {
    setTimerFeature(true);
    EXPECT_EQ(submenuTitles(),
              (QStringList{"1 min", "3 min", "5 min", "10 min", "25 min", "---", "Custom…"}));

    TimerCreator& creator = TimerCreator::shared();
    // The time left is cut to whole seconds, so 65.9 reads 1:05. The fraction also gives the test
    // 0.9 seconds to get here before the title would change to 1:04.
    creator.createTimer(QStringLiteral("Tea"), 65.9);
    creator.createTimer(std::nullopt, 0);
    creator.tick(); // the zero-length timer fires
    // Skips the five presets. A zero-length timer stays in the list once it has fired, as a "Done"
    // entry, until it is cleared.
    EXPECT_EQ(submenuTitles().mid(5), (QStringList{"---", "Custom…", "---", "⏱ Tea — 1:05 remaining",
                                                   "✅ 0:00 Done", "Cancel All Timers", "Clear Completed"}));

    // Counted in the whole list: five presets, a separator, "Custom…" and another separator take 0
    // to 7, so Tea is at 8 and the fired timer at 9.
    const QList<QAction*> items = menu.timerSubmenu->actions();
    QMenu* running = items[8]->menu();
    QMenu* fired = items[9]->menu();
    ASSERT_TRUE(running && fired);
    EXPECT_EQ(running->actions()[1]->text(), "Cancel");
    EXPECT_EQ(fired->actions()[1]->text(), "Clear");
    // This map is what TimerCommands::restartTimer takes. The duration is the full 65.9 the timer
    // was started with, not what remains of it.
    const QVariantMap restart = running->actions()[0]->data().toMap();
    EXPECT_EQ(restart.value("id"), creator.entries()[0].id);
    EXPECT_EQ(restart.value("duration").toDouble(), 65.9);
}

TEST_F(TrayMenu, PresetsThatAreNotFiniteAreLeftOut) {
    // Set in memory alone, which is enough because the submenu is rebuilt from the shared
    // settings.
    AppConfig::shared().settings.timerPresets =
        QList<double>{45, std::numeric_limits<double>::infinity(), 5430};
    EXPECT_EQ(submenuTitles(), (QStringList{"45s", "1h 30m", "---", "Custom…"}));
    // With infinity gone, 5430 moves up to index 1. Its title drops the last 30 seconds, but the
    // data keeps all 5430.
    EXPECT_EQ(menu.timerSubmenu->actions()[1]->data().toLongLong(), 5430);
}

// Durations are cut, not rounded, and seconds are shown just below one hour: 90 gives "1m 30s",
// while 3630 gives "1 hour" and 7259, 59 seconds past two hours, still "2 hours".
TEST(FormatTimerDuration, PresetTitles) {
    const std::pair<double, const char*> cases[] = {
        {45, "45s"},     {60, "1 min"},     {90, "1m 30s"},   {3600, "1 hour"}, {3630, "1 hour"},
        {3660, "1h 1m"}, {7200, "2 hours"}, {5430, "1h 30m"}, {59.9, "59s"},    {7259, "2 hours"},
    };
    for (const auto& [seconds, title] : cases)
        EXPECT_EQ(formatTimerDuration(seconds), title) << seconds;
}
