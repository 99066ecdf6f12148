/*
 * Checks a table of log lines against what the program prints: each case names an action, a piece
 * of text, the stream it belongs to and whether it shows without --verbose. Every case runs twice,
 * plain and verbose, with both streams captured; a line that is due must occur once in its own
 * stream and not at all in the other. The fixture supplies a fake hot key server, recording
 * actions and a temporary environment, and turns verbose output back on afterwards, because that
 * switch is global.
 */
#include "Shell.h"
#include "common/TempEnv.h"
#include "fakes/FakeHotKeyServer.h"
#include "fakes/RecordingShortcutActions.h"
#include "platform/common/Log.h"
#include "platform/common/SuperKeyTranslator.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutApplier.h"

#include <QFile>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The value nowhere marks a text that must appear in neither stream, whatever the verbosity.
enum class Stream { out, err, nowhere };
enum class Shown { byDefault, verboseOnly };

struct Printed {
    QString out;
    QString err;
};

// What a step prints on the two streams.
Printed capture(const std::function<void()>& step) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    step();
    Printed printed;
    printed.err = QString::fromStdString(testing::internal::GetCapturedStderr());
    printed.out = QString::fromStdString(testing::internal::GetCapturedStdout());
    return printed;
}

Settings withAppListShortcut() {
    Settings settings;
    // The modifiers 0x120000 are 1179648 in decimal, the number the expected lines contain; with
    // key 126 the log shows the shortcut as Super+Shift+Up.
    settings.cursorAppListShortcut =
        CGSKeyboardShortcutDefinition{0, 126, 0x120000, ShortcutAcquisitionPolicy::none};
    return settings;
}

// From no shortcut at all: an apply registers only what changed.
void registerShortcut(ShortcutApplier& applier, FakeHotKeyServer& server, bool refuse) {
    applier.apply(Settings());
    // The same key code as in the shortcut applied next, so the fake server refuses that grab.
    if (refuse) server.faults.refusedKeys.insert(126);
    applier.apply(withAppListShortcut());
    // Lets the next case register the key again on the same fake server.
    server.faults.refusedKeys.clear();
}

void toggleFromTheMenu() {
    AppConfig::shared().loadSettings();
    Shell shell;
    // The item's text appears in the expected log line, so it is fixed before the click.
    shell.statusMenu.appActivityMenuItem->setText(QStringLiteral("Show All Items"));
    shell.statusMenu.appActivityMenuItem->trigger();
    // A second toggle with another sender: the line naming the menu item must still be counted
    // once.
    shell.items.toggleAppActivityIconsAction(QStringLiteral("AppDelegate"));
}

void trayIcon() {
    // Declared before the icon that is given its address, so it is destroyed after it.
    QMenu menu;
    StatusItem item;
    item.setUp(&menu);
}

void watchNotifications(bool withBus) {
    TempEnv env;
    // Set before the shell is built and kept until it is gone, as the TempEnv is declared first.
    if (!withBus) env.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    Shell shell;
    shell.notifications.startWatchingNotificationCenter();
}

void loadBrokenSettings(const TempEnv& env) {
    QFile file(env.configHome() + "/Quillmere.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The dict and plist tags are never closed, so this is not well-formed XML and the file is
    // unreadable.
    file.write("<plist><dict><key>spotlightDiameter</key><string>big</string>");
    file.close();
    AppConfig::shared().loadSettings();
}

class LogLines : public ::testing::Test {
protected:
    void TearDown() override {
        // Empty settings let go of the hot keys while the fake server still exists.
        shortcuts.apply(Settings{});
        Log::setVerbose(true);
    }
    TempEnv env;
    FakeHotKeyServer server;
    RecordingShortcutActions actions;
    // Declared last, so it is destroyed before the actions it refers to and the fake server.
    ShortcutApplier shortcuts{actions};
};
} // namespace

// Every line the program prints, on which stream, and whether a user sees it without --verbose.
TEST_F(LogLines, EachLineIsWrittenOnceToOneStreamAndOnlyWhereItBelongs) {
    SuperKeyTranslator::install();
    const bool busPresent = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    struct Case {
        const char* condition;
        std::function<void()> step;
        QString line;
        Stream stream;
        Shown shown;
    };
    const auto registering = [this] { registerShortcut(shortcuts, server, false); };
    // Each time a refusal that is news: the applier that reported it once says nothing more of it.
    const auto refused = [this] {
        // One applier holds the program's hot keys: the fixture's lets go of its own first.
        shortcuts.apply(Settings());
        ShortcutApplier fresh{actions};
        registerShortcut(fresh, server, true);
    };
    // Several cases repeat one step, since each checks a single line. A nowhere case names a word
    // that must not turn up in the output, such as NSMenuItem.
    const Case cases[] = {
        {"a shortcut registers", registering,
         "CGSKeyboardShortcut.init - Starting registration for id=0 keyCode=126 modifiers=1179648",
         Stream::out, Shown::verboseOnly},
        {"a shortcut registers", registering,
         "CGSKeyboardShortcut.init - Grabbing the key on the X server...", Stream::out, Shown::verboseOnly},
        {"a shortcut registers", registering, "CGSKeyboardShortcut.init - X key grab returned: 0",
         Stream::out, Shown::verboseOnly},
        {"a shortcut registers", registering, "CGSSetHotKeyType", Stream::nowhere, Shown::verboseOnly},
        {"a shortcut registers", registering,
         "[com.quillmere.app:ShortcutManager] info: Adding shortcut handler 0 (active count before add: 0)",
         Stream::err, Shown::verboseOnly},
        {"a shortcut registers", registering,
         "[com.quillmere.app:AppConfig] info: Creating app list shortcut with keyCode=126 modifiers=1179648",
         Stream::err, Shown::verboseOnly},
        {"a shortcut registers", registering, "PressShortcutRecognizer initialized", Stream::out,
         Shown::verboseOnly},
        {"another program holds the shortcut", refused,
         "CGSKeyboardShortcut.init - ERROR: Registration failed with error 1011", Stream::out,
         Shown::verboseOnly},
        {"another program holds the shortcut", refused,
         "[com.quillmere.app:AppConfig] error: Failed to create app list shortcut: Super+Shift+Up is already "
         "taken by another program",
         Stream::err, Shown::byDefault},
        {"another program holds the shortcut", refused, "CoreGraphics", Stream::nowhere, Shown::byDefault},
        {"the menu toggles the items", toggleFromTheMenu,
         "[com.quillmere.app:AppActivityToggle] info: toggleAppActivityIconsAction invoked (sender: status "
         "menu "
         "item \"Show All Items\")",
         Stream::err, Shown::verboseOnly},
        {"the menu toggles the items", toggleFromTheMenu, "NSMenuItem", Stream::nowhere, Shown::verboseOnly},
        {"the menu toggles the items", toggleFromTheMenu,
         "DEBUG: Attempting to create CursorAppsWindowController and its window", Stream::out,
         Shown::verboseOnly},
        {"the menu toggles the items", toggleFromTheMenu, "DEBUG: Showing CursorAppsWindow", Stream::out,
         Shown::verboseOnly},
        {"the tray icon is set up without a tray", trayIcon,
         "[com.quillmere.app:StatusItem] warning: No system tray is available; Quillmere keeps running "
         "without its tray icon",
         Stream::err, Shown::byDefault},
        {"the tray icon is set up without a tray", trayIcon, "Found image using simple name", Stream::out,
         Shown::verboseOnly},
        {"the session bus refuses the watch", [] { watchNotifications(false); }, "Process NOT Trusted",
         Stream::out, Shown::verboseOnly},
        {"the session bus refuses the watch", [] { watchNotifications(false); },
         "FAILED to start notification monitor", Stream::out, Shown::byDefault},
        {"the settings file is broken", [this] { loadBrokenSettings(env); },
         "Moved the unreadable settings file aside", Stream::out, Shown::byDefault},
    };
    for (const Case& c : cases) {
        for (const bool verbose : {false, true}) {
            Log::setVerbose(verbose);
            const Printed printed = capture(c.step);
            // A verboseOnly line is due in the second round only, a byDefault line in both, a
            // nowhere text in neither.
            const bool expected = c.stream != Stream::nowhere && (verbose || c.shown == Shown::byDefault);
            // The arguments are filled in together by one call, so a percent sign in the captured
            // output is not taken for a placeholder.
            const QString context =
                QStringLiteral("%1 / %2 / %3\n-- stdout:\n%4-- stderr:\n%5")
                    .arg(c.condition, c.line, verbose ? "--verbose" : "plain", printed.out, printed.err);
            // Counts rather than searches: a line printed twice gives 2 and fails, as does one
            // that goes to the wrong stream.
            EXPECT_EQ(printed.out.count(c.line), expected && c.stream == Stream::out ? 1 : 0)
                << context.toStdString();
            EXPECT_EQ(printed.err.count(c.line), expected && c.stream == Stream::err ? 1 : 0)
                << context.toStdString();
        }
    }
    // With a session bus to watch there is nothing to report by default.
    if (busPresent) {
        // The table ends with verbose on, so it is switched off for this check.
        Log::setVerbose(false);
        const Printed printed = capture([] { watchNotifications(true); });
        EXPECT_TRUE(printed.out.isEmpty() && printed.err.isEmpty()) << printed.out.toStdString();
    }
}
