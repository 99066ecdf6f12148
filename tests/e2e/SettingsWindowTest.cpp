#include "e2e/ChatApp.h"
#include "e2e/E2eFixture.h"
#include "e2e/NotifyClient.h"

#include <QFile>

namespace {

// A user who has finished setup and watches the app "Chat", with the items off so that only its
// notification icon brings them up; the tray's "Settings…" opens the window.
class SettingsWindow : public E2eFixture {
protected:
    SettingsWindow()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ChatApp::install(env));
        Settings settings;
        settings.hasCompletedOnboarding = true;
        settings.cursorAppListActive = false;
        settings.cursorAppList = QList<WatchedApp>{{{}, {}, "org.example.Chat", "Chat"}};
        ASSERT_TRUE(stored.write(settings));
        startWithTrayIcon();
    }
    // Clears the row's recorder and starts a recording, as a screen reader user would.
    void startRecording(const AccessibleNode& row) {
        ASSERT_TRUE(control(row, "push button", "Clear Shortcut")->doAction("Press"));
        ASSERT_TRUE(control(row, "push button", "Record Shortcut")->doAction("Press"));
        ASSERT_TRUE(X11Probe::waitFor([&] { return control(row, "push button", "none").has_value(); }))
            << "recording, with no modifier held";
    }
    bool iconShown() const { return itemsWindow().has_value(); }
};

// The same user on a desktop whose window manager holds Super+Shift+Down, as stock openbox does.
class HeldShortcut : public SettingsWindow {
protected:
    void SetUp() override {
        ASSERT_TRUE(probe.grabSuperShiftKey("Down"));
        // The refusal is reported as an error, once.
        expectStderr(QRegularExpression("error: Failed to create clear app icons shortcut: "));
        SettingsWindow::SetUp();
    }
};

// The same user with the timer switch on, so that the window has every pane.
class EveryPane : public SettingsWindow {
protected:
    void SetUp() override {
        turnOnTimers();
        SettingsWindow::SetUp();
    }
};

const QString refusalLine = QStringLiteral("Super+Shift+Down is already taken by another program");
// The side of the product logo (resources/images/QuillmereLogo.png) that every window carries as its icon.
constexpr int logoWidth = 256;
} // namespace

TEST_F(SettingsWindow, TheToolbarSwitchesPanesAtTheirWidthsAroundOneCentre) {
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    for (const char* name : {"General", "Apps", "Design", "Clock", "System"})
        EXPECT_TRUE(control(*window, "push button", QString::fromLatin1(name))) << name;
    EXPECT_FALSE(window->find("push button", "Timers")) << "timers are off";

    std::optional<QRect> general;
    ASSERT_TRUE(X11Probe::waitFor(
        [&] { return (general = probe.shownWindow(settingsTitle)) && general->width() == 484; }));
    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    std::optional<QRect> apps;
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return (apps = probe.shownWindow(settingsTitle)) && apps->width() == 584; }));
    EXPECT_NEAR(apps->x() + apps->width() / 2.0, general->x() + general->width() / 2.0, 1.0);

    for (const AccessibleNode& node : window->descendants()) {
        const QString role = node.role();
        if (role == "push button" || role == "check box" || role == "page tab" || role == "text") {
            EXPECT_FALSE(node.name().isEmpty()) << role.toStdString() << " without a name";
        }
    }
}

TEST_F(EveryPane, NothingOfAHiddenPaneReportsShowing) {
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    // Each pane once, the first one again after the others have been built.
    for (const char* name : {"General", "Apps", "Design", "Clock", "Timers", "System", "General"}) {
        const std::optional<AccessibleNode> pane = control(*window, "push button", QString::fromLatin1(name));
        ASSERT_TRUE(pane) << name << " not found; the program "
                          << (quillmere.running() ? "runs" : "has ended") << ", its window "
                          << (window->hasState("showing") ? "shows" : "does not show");
        ASSERT_TRUE(pane->doAction("Press")) << name;
        ASSERT_TRUE(window->hasState("showing"));
        EXPECT_TRUE(nothingShownInsideHidden(*window)) << name << " shown";
    }
}

// The user drags the window sideways; the next pane keeps its width around where the window now stands,
// not around where it first opened.
TEST_F(SettingsWindow, APaneSwitchLeavesAWindowDraggedSidewaysWhereItWasPut) {
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const auto shownAtWidth = [&](int width) {
        std::optional<QRect> shown;
        X11Probe::waitFor(
            [&] { return (shown = probe.shownWindow(settingsTitle)) && shown->width() == width; });
        return shown;
    };
    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    ASSERT_TRUE(shownAtWidth(584));
    ASSERT_TRUE(control(*window, "push button", "General")->doAction("Press"));
    const std::optional<QRect> general = shownAtWidth(484);
    ASSERT_TRUE(general);
    // The General pane is empty above its footer.
    X11Probe::drag(general->topLeft() + QPoint(general->width() / 2, general->height() - 90), {-300, 0});
    std::optional<QRect> dragged;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return (dragged = probe.shownWindow(settingsTitle)) && dragged->x() < general->x() - 250;
    })) << "dragging its background moved the window";

    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    const std::optional<QRect> apps = shownAtWidth(584);
    ASSERT_TRUE(apps);
    EXPECT_NEAR(apps->x() + apps->width() / 2.0, dragged->x() + dragged->width() / 2.0, 1.0)
        << "at " << apps->x() << ", dragged to " << dragged->x();
}

// A screen reader reads how many rows the list of apps has; a search leaves none; the reader asks whether
// the last row it read is selected and is told it is not, and the program answers on.
TEST_F(SettingsWindow, AReaderAskingAboutARowTheSearchTookIsToldItIsNotSelected) {
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    const std::optional<AccessibleNode> all = control(*window, "list", "All apps");
    const std::optional<AccessibleNode> search = control(*window, "text", "Search apps");
    ASSERT_TRUE(all && search);
    int rows = 0;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (rows = all->rowCount()) >= 1; }, 10000));
    ASSERT_TRUE(search->setText("zzz"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return all->rowCount() == 0; }, 10000)) << "the search left no row";
    EXPECT_EQ(all->cellSelected(rows - 1, 0), std::optional<bool>(false));
    ASSERT_EQ(all->rowCount(), 0) << "the program died";
    ASSERT_TRUE(search->setText(""));
    EXPECT_TRUE(X11Probe::waitFor([&] { return all->rowCount() == rows; }, 10000));
}

TEST_F(SettingsWindow, AnAppTickedInTheAppsPaneIsWatchedAtOnce) {
    QFile mail(env.dataHome() + "/applications/org.example.Mail.desktop");
    ASSERT_TRUE(mail.open(QIODevice::WriteOnly));
    mail.write("[Desktop Entry]\nType=Application\nName=Mail\nIcon=" + (env.root() + "/chat.png").toUtf8() +
               "\n");
    mail.close();
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    const std::optional<AccessibleNode> all = control(*window, "list", "All apps");
    const std::optional<AccessibleNode> monitored = control(*window, "list", "Monitored apps");
    const std::optional<AccessibleNode> search = control(*window, "text", "Search apps");
    ASSERT_TRUE(all && monitored && search);
    // Until the pane is on screen its list tells only of hidden rows, which take no action.
    std::optional<AccessibleNode> row;
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return (row = all->find("", "Mail")) && row->hasState("showing"); }, 10000));
    const std::optional<AccessibleNode> chat = control(*all, "", "Chat");
    ASSERT_TRUE(chat && row) << "both installed applications are listed";
    EXPECT_TRUE(chat->hasState("checked")) << "Chat is watched already";
    EXPECT_FALSE(row->hasState("checked"));

    ASSERT_TRUE(row->doAction("Toggle"));
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->cursorAppList && settings->cursorAppList->size() == 2;
    })) << quillmere.output().toStdString();
    const QList<WatchedApp> watched = *stored.read()->cursorAppList;
    EXPECT_EQ(watched[1].bundleID, "org.example.Mail");
    EXPECT_EQ(watched[1].displayName, "Mail");
    // A loaded machine may take seconds to answer a walk of the whole window.
    EXPECT_TRUE(X11Probe::waitFor([&] { return monitored->find("", "Mail").has_value(); }, 10000));

    ASSERT_TRUE(X11Probe::waitFor([&] { return search->grabFocus() && search->hasState("focused"); }, 10000));
    X11Probe::xdotool({"type", "zzz"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return search->text() == "zzz"; })) << search->text().toStdString();
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto note = window->find("label", "No apps match your search");
        return note && note->hasState("showing");
    }));
    // A screen reader sets the text without typing it; the list follows all the same.
    ASSERT_TRUE(search->setText("Mai"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return all->find("", "Mail") && !all->find("", "Chat"); }, 10000));

    ASSERT_TRUE(
        X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 5000));
    // The bus may take a moment to start passing notifications to the program's watch; an app already
    // shown is not added twice.
    EXPECT_TRUE(X11Probe::waitFor(
        [&] {
            return NotifyClient::notify("Mail", "Invoice", "Please pay") &&
                   X11Probe::waitFor([&] { return iconShown(); }, 500);
        },
        5000))
        << "no restart needed: " << quillmere.output().toStdString();
}

TEST_F(SettingsWindow, ARecordedShortcutReplacesTheOldOneSystemWide) {
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const std::optional<AccessibleNode> row = control(*window, "", "Wipe App Icons");
    ASSERT_TRUE(row);
    startRecording(*row);
    X11Probe::xdotool({"key", "ctrl+alt+k"});
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->clearAppIconsShortcut && settings->clearAppIconsShortcut->keyCode == 40;
    })) << quillmere.output().toStdString();
    const auto shortcut = stored.read()->clearAppIconsShortcut;
    EXPECT_EQ(shortcut->identifier, 3);
    EXPECT_EQ(shortcut->modifierFlags, 0x40000u | 0x80000u);
    EXPECT_TRUE(control(*row, "push button", "Ctrl+Alt+K"));

    ASSERT_TRUE(probe.closeWindow(settingsTitle));
    // Gone for the program too: its controls have given the keyboard back and saved.
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto app = accessibleProgram();
        return !probe.shownWindow(settingsTitle) && app && !app->find("frame", settingsTitle);
    }));
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 5000));
    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    // The recorded keys were typing; a pointer move after them brings items hidden for typing back.
    X11Probe::xdotool({"mousemove_relative", "--", "3", "3"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return iconShown(); }, 3000)) << quillmere.output().toStdString();

    // A second notification of an app whose icon is still shown is not added again.
    const auto stillShown = [&](int before) {
        EXPECT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
        return X11Probe::waitFor([&] { return quillmere.output().count("not adding again") > before; }, 2000);
    };
    X11Probe::xdotool({"key", "super+shift+Down"});
    EXPECT_TRUE(stillShown(0)) << "the old combination no longer clears the icons";
    X11Probe::xdotool({"key", "ctrl+alt+k"});
    X11Probe::xdotool({"mousemove_relative", "--", "3", "3"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !iconShown(); }, 3000)) << "the new one does";
    EXPECT_FALSE(stillShown(1)) << "after clearing, the notification brings a new icon";
}

TEST_F(SettingsWindow, TheSystemCheckboxesAreStoredAndActedOn) {
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const QString entry = env.configHome() + "/autostart/quillmere.desktop";
    const std::optional<AccessibleNode> launch = control(*window, "check box", "Launch Quillmere on startup");
    ASSERT_TRUE(launch);
    ASSERT_TRUE(launch->doAction("Toggle"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return QFile::exists(entry); }));
    ASSERT_TRUE(launch->doAction("Toggle"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return !QFile::exists(entry); }));

    // X11 lets any program capture the screen: the box says so and takes no change.
    const std::optional<AccessibleNode> screenshots =
        control(*window, "check box", "Hide items when taking screenshots");
    ASSERT_TRUE(screenshots);
    EXPECT_FALSE(screenshots->hasState("enabled"));
    EXPECT_TRUE(screenshots->description().startsWith("Not possible on X11"))
        << screenshots->description().toStdString();
    const std::optional<AccessibleNode> reason = control(*window, "label", screenshots->description());
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->hasState("showing"));
    screenshots->doAction("Toggle");
    const std::optional<AccessibleNode> typing = control(*window, "check box", "Hide items when typing");
    ASSERT_TRUE(typing && typing->doAction("Toggle"));
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->hideItemsDuringTyping == false;
    }));
    EXPECT_FALSE(stored.read()->hideFromScreenshots.value_or(false));
}

TEST_F(SettingsWindow, ARecorderSaysWhenAnotherProgramHoldsItsCombination) {
    ASSERT_TRUE(probe.grabSuperShiftKey("j"));
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const std::optional<AccessibleNode> row = control(*window, "", "Wipe App Icons");
    ASSERT_TRUE(row);
    startRecording(*row);
    X11Probe::xdotool({"key", "super+shift+j"});
    std::optional<AccessibleNode> recorder;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return (recorder = row->find("push button", "Super+Shift+J")).has_value();
    })) << "the held combination still reaches the recorder";
    EXPECT_EQ(recorder->description(), "Click to record a new shortcut or delete an existing shortcut.");

    ASSERT_TRUE(control(*window, "push button", "General")->grabFocus());
    EXPECT_TRUE(X11Probe::waitFor([&] {
        return recorder->description() == "Not active: another program uses this shortcut";
    })) << recorder->description().toStdString();
}

TEST_F(SettingsWindow, MinimisingIsNotClosingTheShortcutsStayPausedAndThePaneStays) {
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto shown = probe.shownWindow(settingsTitle);
        return shown && shown->width() == 584;
    }));
    const int resumed = quillmere.errors().count("Resuming keyboard shortcuts");

    ASSERT_TRUE(minimiseOnceActive(settingsTitle));
    X11Probe::xdotool({"key", "super+shift+Up"});
    ASSERT_TRUE(probe.activate(settingsTitle));
    std::optional<QRect> restored;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (restored = probe.shownWindow(settingsTitle)).has_value(); }));
    EXPECT_EQ(quillmere.errors().count("Resuming keyboard shortcuts"), resumed)
        << "the shortcuts stay paused while the window is minimised";
    EXPECT_FALSE(iconShown()) << "Super+Shift+Up did nothing while the window was minimised";
    EXPECT_EQ(stored.cursorAppListActive(), false);
    // Whatever the window manager did to the frame settles; the pane and the window's width stay.
    EXPECT_TRUE(X11Probe::staysFalse(
        [&] {
            restored = probe.shownWindow(settingsTitle);
            return restored && restored->width() != 584;
        },
        1000))
        << "the Apps pane stays selected";
    EXPECT_TRUE(control(*window, "list", "All apps").has_value());

    ASSERT_TRUE(probe.closeWindow(settingsTitle));
    EXPECT_TRUE(X11Probe::waitFor([&] {
        return quillmere.errors().count("Resuming keyboard shortcuts") == resumed + 1;
    })) << "closing ends the pause";
}

// The tray menu's side of it (no key equivalent for the refused combination) is checked where the menu is
// built: Qt keeps an open menu out of the tree a screen reader walks.
TEST_F(HeldShortcut, ARefusedShortcutIsMarkedInItsRowAndLoggedOnce) {
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const std::optional<AccessibleNode> refused = control(*window, "", "Wipe App Icons");
    const std::optional<AccessibleNode> working = control(*window, "", "Show/Hide All Items");
    ASSERT_TRUE(refused && working);
    const auto marked = [](const AccessibleNode& row) {
        const auto warning =
            row.find("label", QStringLiteral("Not active: another program uses this shortcut"));
        return warning && warning->hasState("showing");
    };
    EXPECT_TRUE(X11Probe::waitFor([&] { return marked(*refused); })) << "the row says so without hovering";
    EXPECT_FALSE(marked(*working)) << "only the refused row is marked";

    // Every change of a setting applies the shortcuts again; the held combination is not asked for again
    // while it stays as it is, and its refusal is said once.
    const qsizetype attempts = quillmere.errors().count("Creating clear app icons shortcut");
    const std::optional<AccessibleNode> typing = control(*window, "check box", "Hide items when typing");
    ASSERT_TRUE(typing);
    const auto hidesWhileTyping = [&] {
        const std::optional<Settings> settings = stored.read();
        return settings ? std::optional<bool>(settings->hideItemsDuringTyping.value_or(true)) : std::nullopt;
    };
    for (int i = 0; i < 4; ++i) {
        const std::optional<bool> before = hidesWhileTyping();
        ASSERT_TRUE(before && typing->doAction("Toggle"));
        ASSERT_TRUE(X11Probe::waitFor([&] { return hidesWhileTyping() == !*before; }));
    }
    EXPECT_EQ(quillmere.errors().count("Creating clear app icons shortcut"), attempts)
        << quillmere.errors().toStdString();
    EXPECT_EQ(quillmere.errors().count(refusalLine), 1) << quillmere.errors().toStdString();

    // A combination that works takes the mark away; the held one brings it back once the recorder has
    // given the hot keys back.
    startRecording(*refused);
    X11Probe::xdotool({"key", "ctrl+alt+k"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return !marked(*refused); })) << "the new combination works";
    startRecording(*refused);
    X11Probe::xdotool({"key", "super+shift+Down"});
    ASSERT_TRUE(control(*window, "push button", "General")->grabFocus());
    EXPECT_TRUE(X11Probe::waitFor([&] { return marked(*refused); }));
}

TEST_F(SettingsWindow, ItsWindowsCarryTheIconMoveByTheirBackgroundAndCloseWithTheirKeys) {
    ASSERT_TRUE(openSettingsWindow()) << quillmere.output().toStdString();
    EXPECT_EQ(probe.windowClass(settingsTitle), "Quillmere") << "taskbars group it with the installed entry";
    EXPECT_EQ(probe.iconWidth(settingsTitle), logoWidth) << "Quillmere's logo, not the toolkit's stand-in";

    // The General pane is empty above its footer. Where the window manager has put the window last: it may
    // still be placing it.
    const std::optional<QRect> placed = probe.settledWindow(settingsTitle);
    ASSERT_TRUE(placed);
    const QRect before = *placed;
    X11Probe::drag(before.topLeft() + QPoint(before.width() / 2, before.height() - 90), {60, 48});
    std::optional<QRect> after;
    EXPECT_TRUE(X11Probe::waitFor([&] {
        after = probe.shownWindow(settingsTitle);
        return after && after->topLeft() - before.topLeft() == QPoint(60, 48);
    })) << "dragging its background moves the window from "
        << before.x() << "," << before.y() << ", found at " << (after ? after->x() : -1) << ","
        << (after ? after->y() : -1);

    const auto closesWith = [&](const QString& title, const char* keys) {
        if (!X11Probe::waitFor([&] { return probe.activate(title) && probe.activeWindowTitle() == title; }))
            return false;
        X11Probe::xdotool({"key", keys});
        return X11Probe::waitFor([&] { return !probe.shownWindow(title); });
    };
    EXPECT_TRUE(closesWith(settingsTitle, "Escape"));
    ASSERT_TRUE(openSettingsWindow());
    EXPECT_TRUE(closesWith(settingsTitle, "ctrl+w"));

    const QString about = QStringLiteral("About Quillmere");
    std::optional<QRect> shown;
    ASSERT_TRUE(TrayHost::chooseUntil(probe, {"Up", "Up", "Return"},
                                      [&] { return (shown = probe.shownWindow(about)).has_value(); }));
    // The screen's area below the tray's panel; the window's own title bar moves it down a little.
    const QPoint offCentre = shown->center() - QPoint(720, 462);
    EXPECT_LE(offCentre.manhattanLength(), 30) << "About opens centred: " << shown->x() << "," << shown->y();
    EXPECT_EQ(probe.iconWidth(about), logoWidth);
    EXPECT_TRUE(closesWith(about, "Escape"));

    ASSERT_TRUE(TrayHost::chooseUntil(probe, {"Up", "Up", "Up", "Up", "Return"}, // Send Feedback…
                                      [&] { return probe.shownWindow("Send Feedback").has_value(); }));
    EXPECT_TRUE(closesWith("Send Feedback", "ctrl+w"));
}
