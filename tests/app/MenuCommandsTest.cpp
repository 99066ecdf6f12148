#include "Shell.h"
#include "common/TempEnv.h"

#include <functional>
#include <gtest/gtest.h>

// A shortcut marks the command it runs; the command's event reports the mark, which then goes, so the
// same command from the menu right after reports none.
TEST(MenuCommands, EachCommandReportsTheShortcutMarkOnce) {
    TempEnv env;
    AppConfig::shared().loadSettings();
    Shell shell;
    MenuCommands& commands = shell.commands;
    const struct {
        const QString& event;
        std::function<void()> fromShortcut;
        std::function<void()> fromMenu;
    } cases[] = {
        {AnalyticsEvent::actionShowOrHideAdditions, [&] { commands.toggleAppActivityIcons(); },
         [&] { commands.toggleAppActivityIconsAction("menu"); }},
        {AnalyticsEvent::actionClearAppIcons, [&] { commands.clearActiveAppIcons(); },
         [&] { commands.clearActiveAppIcons(); }},
        {AnalyticsEvent::actionCenterCursor, [&] { commands.centerCursorAction(); },
         [&] { commands.centerCursorAction(); }},
    };
    for (const auto& c : cases) {
        commands.setAnalyticsActionIsShortcut(true);
        c.fromShortcut();
        c.fromMenu();
        EXPECT_EQ(shell.hotkeyFlags(c.event), (QList<bool>{true, false})) << c.event.toStdString();
    }
}
