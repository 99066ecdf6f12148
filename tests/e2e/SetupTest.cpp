#include "e2e/ChatApp.h"
#include "e2e/E2eFixture.h"
#include "e2e/NotifyClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace {

// A new user on a fresh profile with one installed app, "Chat", whose icon is plain red.
class Setup : public E2eFixture {
protected:
    Setup()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ChatApp::install(env));
    }
    std::optional<QRect> setupWindow() const { return probe.shownWindow(setupTitle); }
    // Waits for the setup window; the milliseconds it took from the start, or -1.
    qint64 waitForSetup(const QElapsedTimer& started) {
        if (!X11Probe::waitFor([&] { return setupWindow().has_value(); }, 10000)) return -1;
        return started.elapsed();
    }
    // Starts the program on the fresh profile and waits until setup opens by itself.
    void launchToSetup() {
        QElapsedTimer started;
        started.start();
        ASSERT_TRUE(quillmere.start());
        ASSERT_GE(waitForSetup(started), 0) << quillmere.output().toStdString();
    }
    // The setup window as a screen reader sees it.
    std::optional<AccessibleNode> setupNode() const { return programNode("", setupTitle); }
    std::optional<AccessibleNode> control(const QString& role, const QString& name) const {
        const std::optional<AccessibleNode> window = setupNode();
        return window ? window->find(role, name) : std::nullopt;
    }
    bool focused(const QString& role, const QString& name) const {
        return X11Probe::waitFor([&] {
            const std::optional<AccessibleNode> found = control(role, name);
            return found && found->hasState("focused");
        });
    }
    // Every button, check box, field and list of the window has a name a screen reader can say.
    void expectNamedControls() const {
        const std::optional<AccessibleNode> window = setupNode();
        ASSERT_TRUE(window.has_value());
        for (const AccessibleNode& node : window->descendants()) {
            const QString role = node.role();
            if (role == "push button" || role == "check box" || role == "text" || role == "list") {
                EXPECT_FALSE(node.name().isEmpty()) << role.toStdString();
            }
        }
    }
    static void press(const QString& keys) {
        X11Probe::xdotool(QStringList{"key", "--delay", "120"} + keys.split(' '));
    }
    // A step's title is on screen, or How It Works shows the tab of that title.
    bool shows(const QString& title) const {
        if (control("label", title)) return true;
        const std::optional<AccessibleNode> tab = control("radio button", title);
        return tab && tab->hasState("checked");
    }
    // Presses Space on the focused Next once for each title, each time until the step of that title is on.
    void pressNext(const QStringList& titles) const {
        for (const QString& title : titles) {
            press("space");
            ASSERT_TRUE(X11Probe::waitFor([&] { return shows(title); }, 10000)) << title.toStdString();
        }
    }
    // Starts the program with these settings at setup's Shortcuts step and waits until it shows.
    void launchToShortcutsStep(Settings settings) {
        settings.lastOnboardingStep = 7;
        ASSERT_TRUE(stored.write(settings));
        ASSERT_NO_FATAL_FAILURE(launchToSetup());
        ASSERT_TRUE(X11Probe::waitFor([&] { return shows("Set keyboard shortcuts"); }, 10000));
    }
    // The shortcut recorder in the row of that name, once its description is as wanted.
    std::optional<AccessibleNode> recorderOf(const QString& row,
                                             const std::function<bool(const QString&)>& described) const {
        std::optional<AccessibleNode> recorder;
        X11Probe::waitFor([&] {
            const std::optional<AccessibleNode> found = control("", row);
            if (!found) return false;
            for (const AccessibleNode& node : found->descendants())
                if (node.role() == "push button" && described(node.description())) recorder = node;
            return recorder.has_value();
        });
        return recorder;
    }
    // Presses Tab until the node has the keyboard focus.
    static bool tabTo(const AccessibleNode& node) {
        for (int tab = 0; tab < 12; ++tab) {
            press("Tab");
            if (X11Probe::waitFor([&] { return node.hasState("focused"); }, 500)) return true;
        }
        return false;
    }
    // Starts Quillmere again and lets it pass the launch step that would open setup.
    void relaunchExpectingNoSetup(const char* why) {
        EXPECT_EQ(quillmere.stop(SIGTERM), 0);
        ASSERT_TRUE(quillmere.start());
        // The notification watch comes a second after the step that decides on setup.
        ASSERT_TRUE(
            X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 10000));
        EXPECT_TRUE(quillmere.output().contains("Checking onboarding status"));
        EXPECT_FALSE(quillmere.output().contains("Will show onboarding wizard")) << why;
        EXPECT_FALSE(setupWindow()) << why;
    }

    // A second start of the program, as from a terminal or the application menu.
    QuillmereProcess again;
};
} // namespace

TEST_F(Setup, ANewUserWalksSetupWithTheKeyboardAndQuillmereStartsWorking) {
    ASSERT_TRUE(trayHost.start(probe));
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(quillmere.start());
    const qint64 shownAfter = waitForSetup(started);
    ASSERT_GE(shownAfter, 0) << quillmere.output().toStdString();
    EXPECT_GE(shownAfter, 2500) << "setup opens on its own after the launch's waits, not before";
    EXPECT_EQ(setupWindow()->size(), QSize(700, 700));
    ASSERT_TRUE(X11Probe::waitFor([&] { return control("label", "Welcome!").has_value(); }, 5000))
        << "setup starts on Welcome";
    ASSERT_TRUE(focused("push button", "Next"));

    // Space walks the three tabs of How It Works and Permissions, granted in this session.
    ASSERT_NO_FATAL_FAILURE(pressNext({"Track Apps", "Customize", "Control", "Grant System Permissions",
                                       "Pick the apps you'd like to monitor"}));
    press("Tab Tab space"); // the search field, then the list: Chat is chosen
    EXPECT_TRUE(X11Probe::waitFor([&] { return control("label", "Monitored apps: 1").has_value(); }));
    expectNamedControls();
    press("shift+Tab shift+Tab");
    ASSERT_TRUE(focused("push button", "Next"));
    ASSERT_NO_FATAL_FAILURE(
        pressNext({"Show the time or date", "Set your layout", "Visibility and transparency options",
                   "Set keyboard shortcuts", "Help us improve Quillmere", "You're All Set!"}));
    ASSERT_TRUE(focused("push button", "Get Started")) << "the focus moves on when Next goes";
    EXPECT_FALSE(stored.read()->hasCompletedOnboarding.value_or(false));
    press("Tab space");
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const std::optional<AccessibleNode> box = control("check box", "Launch Quillmere on startup");
        return box && box->hasState("checked");
    }));
    expectNamedControls();
    press("shift+Tab space"); // Get Started
    ASSERT_TRUE(X11Probe::waitFor([&] { return !setupWindow(); }, 3000)) << quillmere.output().toStdString();

    const std::optional<Settings> settings = stored.read();
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->hasCompletedOnboarding, true);
    EXPECT_FALSE(settings->lastOnboardingStep.has_value());
    ASSERT_TRUE(settings->cursorAppList.has_value());
    ASSERT_EQ(settings->cursorAppList->size(), 1) << quillmere.output().toStdString();
    EXPECT_EQ(settings->cursorAppList->first().bundleID, "org.example.Chat");
    EXPECT_TRUE(QFile::exists(env.configHome() + "/autostart/quillmere.desktop"));

    ASSERT_TRUE(NotifyClient::notify("Chat", "Lunch?", "At noon"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return ChatApp::redPixels(probe, overlayTitle) > 100; }, 3000))
        << "a monitored app's notification brings its icon\n"
        << quillmere.output().toStdString();

    const std::optional<QRect> icon = TrayHost::quillmereIcon(probe);
    ASSERT_TRUE(icon.has_value());
    TrayHost::choose(probe, {"Down", "Down", "Down", "Return"}); // Center Pointer, offered once setup is done
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(720, 450); }));

    relaunchExpectingNoSetup("a completed setup does not open again");
}

TEST_F(Setup, NothingOfAHiddenStepOrTabReportsShowing) {
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    ASSERT_TRUE(X11Probe::waitFor([&] { return shows("Welcome!"); }, 5000));
    for (const QString& title : setupStepTitles) {
        if (title != "Welcome!") {
            const std::optional<AccessibleNode> next = control("push button", "Next");
            ASSERT_TRUE(next && next->doAction("Press")) << title.toStdString();
            ASSERT_TRUE(X11Probe::waitFor([&] { return shows(title); }, 10000)) << title.toStdString();
        }
        const std::optional<AccessibleNode> window = setupNode();
        ASSERT_TRUE(window);
        EXPECT_TRUE(nothingShownInsideHidden(*window)) << title.toStdString();
    }
}

TEST_F(Setup, ClosingSetupAsksAndTheAnswerDecidesTheNextLaunch) {
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    ASSERT_TRUE(focused("push button", "Next"));
    press("Return Escape");
    press("space");
    ASSERT_TRUE(X11Probe::waitFor([&] { return shows("Track Apps"); }));
    // Keys are taken in order: once the focus has moved on to Back, Escape and Return have been handled.
    press("Escape Return shift+Tab");
    ASSERT_TRUE(focused("push button", "Back"));
    EXPECT_TRUE(shows("Track Apps")) << "Escape and Return press neither Back nor Next";

    ASSERT_TRUE(probe.closeWindow(setupTitle));
    std::optional<AccessibleNode> never;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return (never = programNode("push button", "No, Don't Show Again")).has_value();
    })) << "the close question is up";
    ASSERT_TRUE(never->doAction("Press"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return !setupWindow(); }, 3000));
    EXPECT_TRUE(
        X11Probe::waitFor([&] { return stored.read() && stored.read()->shouldReopenOnboarding == false; }));
    EXPECT_TRUE(X11Probe::waitFor([&] {
        return quillmere.output().contains("DEBUG: Onboarding not completed - features remain suppressed");
    }));

    relaunchExpectingNoSetup("the answer keeps setup away at the next launch");
}

TEST_F(Setup, QuittingWhileSetupIsOpenAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    EXPECT_EQ(stored.read()->shouldReopenOnboarding, true);
}

TEST_F(Setup, OpeningSetupAgainBringsTheOpenOneForwardWhateverItShows) {
    checkedProcesses.append(&again);
    const auto openSetupAgain = [&] {
        ASSERT_TRUE(again.start({"--show-onboarding"}, false));
        EXPECT_EQ(again.waitForExit(), 0);
        EXPECT_EQ(again.output(), "Quillmere is already running; it opens first-time setup now.\n");
    };
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    ASSERT_TRUE(focused("push button", "Next"));
    press("space");
    ASSERT_TRUE(X11Probe::waitFor([&] { return shows("Track Apps"); }));

    ASSERT_NO_FATAL_FAILURE(openSetupAgain());
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return quillmere.output().count("DEBUG: showOnboardingWizard() called") == 2;
    })) << quillmere.output().toStdString();
    // Read once the window has settled in front: a walk while it is brought forward may miss the step.
    EXPECT_TRUE(X11Probe::waitFor([&] { return shows("Track Apps"); }))
        << "the open setup keeps its progress";
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.activeWindowTitle() == setupTitle; }));

    // Asked again while its close question is up.
    ASSERT_TRUE(probe.closeWindow(setupTitle));
    std::optional<AccessibleNode> cancel;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return (cancel = programNode("push button", "Cancel")).has_value();
    })) << "the close question is up";
    ASSERT_NO_FATAL_FAILURE(openSetupAgain());
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return quillmere.output().count("DEBUG: showOnboardingWizard() called") == 3;
    })) << quillmere.output().toStdString();
    ASSERT_TRUE(cancel->doAction("Press"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return !programNode("push button", "Cancel"); }));
    EXPECT_TRUE(quillmere.running()) << quillmere.errors().toStdString();
    EXPECT_TRUE(setupWindow().has_value());
    EXPECT_TRUE(shows("Track Apps"));
    EXPECT_FALSE(quillmere.output().contains("DEBUG: onboardingDidComplete() called"))
        << "setup was never closed";
}

TEST_F(Setup, TheWindowMovesByItsBackgroundAndIsNeitherResizedNorMaximised) {
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    EXPECT_EQ(probe.iconWidth(setupTitle), 256) << "Quillmere's logo (resources/images/QuillmereLogo.png)";
    const QStringList actions = probe.allowedActions(setupTitle);
    EXPECT_TRUE(actions.contains("_NET_WM_ACTION_MOVE")) << actions.join(' ').toStdString();
    for (const char* action :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(actions.contains(action)) << action;

    // Welcome's greeting stands above the middle of the window, which is background.
    ASSERT_TRUE(focused("push button", "Next"));
    // Where the window manager has put the window last: it may still be placing it.
    const std::optional<QRect> placed = probe.settledWindow(setupTitle);
    ASSERT_TRUE(placed);
    const QRect before = *placed;
    X11Probe::drag(before.center(), {-60, -48});
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto after = setupWindow();
        return after && after->topLeft() - before.topLeft() == QPoint(-60, -48);
    })) << "dragging its background moves the window";
}

// The tall Transparency step moves the window up to keep its bottom on screen, and the shorter step after
// it brings the window back to where it stood, however late the window manager reports the moves of the
// animated resize.
TEST_F(Setup, TheWindowMovedUpForATallStepComesBackForTheNextOne) {
    Settings settings;
    settings.lastOnboardingStep = 5; // the layout step, before Transparency
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    ASSERT_TRUE(X11Probe::waitFor([&] { return shows("Set your layout"); }, 10000));
    const int home = setupWindow()->top();
    const auto next = [&](const QString& title) {
        ASSERT_TRUE(control("push button", "Next")->doAction("Press"));
        ASSERT_TRUE(X11Probe::waitFor([&] { return shows(title); }, 10000)) << title.toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(next("Visibility and transparency options"));
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto shown = setupWindow();
        return shown && shown->height() >= 850 && shown->top() < home - 20;
    })) << "moved up for the tall step: top "
        << setupWindow()->top() << ", was " << home;
    ASSERT_NO_FATAL_FAILURE(next("Set keyboard shortcuts"));
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto shown = setupWindow();
        return shown && shown->height() < 850 && std::abs(shown->top() - home) <= 2;
    })) << "back down: top "
        << setupWindow()->top() << ", was " << home;
}

// A quick click on a shortcut recorder that holds a combination does nothing (the recorder lets the press
// pass): the window must not then follow the pointer. A background drag afterwards moves it by exactly the
// drag, which it would not if the click had left it stuck to the pointer.
TEST_F(Setup, AQuickClickOnAShortcutRecorderLeavesTheWindowWhereItIs) {
    Settings settings;
    settings.lastOnboardingStep = 7; // the shortcuts step, whose recorders hold the default combinations
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    std::optional<AccessibleNode> recorder;
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            const std::optional<AccessibleNode> window = setupNode();
            if (!window) return false;
            for (const AccessibleNode& node : window->descendants())
                if (node.role() == "push button" && node.description().contains("record a new shortcut") &&
                    node.name() != "none" && node.hasState("showing"))
                    recorder = node;
            return recorder.has_value();
        },
        10000))
        << "a recorder that holds a combination";
    const std::optional<QRect> placed = probe.settledWindow(setupTitle);
    ASSERT_TRUE(placed);
    const QRect before = *placed;
    const QString held = recorder->name();
    const QPoint onRecorder = recorder->extents().center();
    X11Probe::xdotool({"mousemove", QString::number(onRecorder.x()), QString::number(onRecorder.y())});
    X11Probe::xdotool({"click", "1"});
    for (int step = 0; step < 4; ++step)
        X11Probe::xdotool({"mousemove_relative", "--", "20", "15"});
    EXPECT_EQ(recorder->name(), held) << "the click leaves the recorder as it was";

    // The title stands above the step's content, on the background.
    const QPoint background = before.topLeft() + QPoint(before.width() / 2, 40);
    X11Probe::drag(background, {-60, -48});
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto after = setupWindow();
        return after && after->topLeft() - before.topLeft() == QPoint(-60, -48);
    })) << "the window moved only with the drag";
}

// Setup rests the shortcuts; one recorded on its Shortcuts step works as soon as the recorder lets go of the
// keys, before setup ends.
TEST_F(Setup, AShortcutRecordedOnTheShortcutsStepWorksBeforeSetupEnds) {
    ASSERT_NO_FATAL_FAILURE(launchToShortcutsStep({}));
    const std::optional<AccessibleNode> recorder =
        recorderOf("Center Pointer",
                   [](const QString& description) { return description.contains("record a new shortcut"); });
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(tabTo(*recorder));
    const QString held = recorder->name();
    press("BackSpace");
    ASSERT_TRUE(X11Probe::waitFor([&] { return recorder->name() != held; })) << held.toStdString();
    press("space");
    press("F6");
    ASSERT_TRUE(X11Probe::waitFor([&] { return recorder->name().contains("F6"); }))
        << recorder->name().toStdString();
    press("Tab");
    ASSERT_TRUE(X11Probe::waitFor([&] { return !recorder->hasState("focused"); }));

    X11Probe::xdotool({"mousemove", "100", "120"});
    press("F6");
    EXPECT_TRUE(X11Probe::waitFor([&] { return probe.pointer() == QPoint(720, 450); }))
        << probe.pointer().x() << "," << probe.pointer().y();
    EXPECT_TRUE(setupWindow()) << "setup is still open";
}

// A desktop whose window manager holds Super+Shift+Up, the default of Show/Hide Items, and a user who gave
// F5 to both Center Pointer and Wipe App Icons: the Shortcuts step marks each refused row as the General
// pane does, and why, and leaves the row that runs F5 unmarked.
TEST_F(Setup, TheShortcutsStepMarksEachRefusedCombination) {
    ASSERT_TRUE(probe.grabSuperShiftKey("Up"));
    expectStderr(QRegularExpression("error: Failed to create app list shortcut: "));
    expectStderr(
        QRegularExpression("error: Failed to create clear app icons shortcut: F5 is already another"));
    Settings settings;
    settings.centerCursorShortcut = CGSKeyboardShortcutDefinition{2, 96, 0, {}};
    settings.clearAppIconsShortcut = CGSKeyboardShortcutDefinition{3, 96, 0, {}};
    ASSERT_NO_FATAL_FAILURE(launchToShortcutsStep(settings));
    const auto warning = [&](const QString& row) {
        const std::optional<AccessibleNode> node = control("", row);
        if (!node) return QString();
        for (const AccessibleNode& label : node->descendants())
            if (label.role() == "label" && label.name().startsWith("Not active") && label.hasState("showing"))
                return label.name();
        return QString();
    };
    EXPECT_TRUE(X11Probe::waitFor([&] {
        return warning("Show/Hide Items") == "Not active: another program uses this shortcut";
    })) << warning("Show/Hide Items").toStdString();
    EXPECT_EQ(warning("Wipe App Icons"), "Not active: another Quillmere shortcut uses this combination");
    EXPECT_EQ(warning("Center Pointer"), "") << "F5 runs Center Pointer";
}

// A desktop whose window manager holds Super+Shift+Down, the default of Wipe App Icons. The user leaves
// the shortcuts step from a focused recorder (which had switched the hot keys off), clicks on to the end,
// and the first settings window after setup already says that the shortcut is not active.
TEST_F(Setup, AShortcutHeldElsewhereIsMarkedTheFirstTimeSettingsOpenAfterSetup) {
    ASSERT_TRUE(probe.grabSuperShiftKey("Down"));
    expectStderr(QRegularExpression("error: Failed to create clear app icons shortcut: "));
    ASSERT_TRUE(trayHost.start(probe));
    ASSERT_NO_FATAL_FAILURE(launchToShortcutsStep({}));
    // The step's recorder says it too, as the pane's does.
    const std::optional<AccessibleNode> recorder =
        recorderOf("Wipe App Icons", [](const QString& description) {
            return description == "Not active: another program uses this shortcut";
        });
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(tabTo(*recorder));
    ASSERT_TRUE(control("push button", "Next")->doAction("Press"));
    const auto click = [&](const QString& name) {
        std::optional<AccessibleNode> button;
        if (!X11Probe::waitFor([&] { return (button = control("push button", name)).has_value(); }))
            return false;
        const QPoint at = button->extents().center();
        X11Probe::xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        return X11Probe::xdotool({"click", "1"});
    };
    ASSERT_TRUE(X11Probe::waitFor([&] { return shows("Help us improve Quillmere"); }, 10000));
    ASSERT_TRUE(click("Next"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return shows("You're All Set!"); }, 10000));
    ASSERT_TRUE(click("Get Started"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return !setupWindow(); }, 3000)) << quillmere.output().toStdString();

    ASSERT_TRUE(X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000));
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    const std::optional<AccessibleNode> row = E2eFixture::control(*window, "", "Wipe App Icons");
    ASSERT_TRUE(row);
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto warning =
            row->find("label", QStringLiteral("Not active: another program uses this shortcut"));
        return warning && warning->hasState("showing");
    })) << quillmere.errors().toStdString();
}

// A reader's NaN or infinity is no number for a scroll bar either: it stays where the reader put it.
TEST_F(Setup, ANumberThatIsNotFiniteLeavesAScrollBarAsItWas) {
    const auto resetResources = qScopeGuard([] { X11Probe::setResources({}); });
    ASSERT_TRUE(X11Probe::setResources("Xcursor.size: 96\n"));
    Settings settings;
    settings.lastOnboardingStep = 6; // the Transparency step, which then scrolls
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    std::optional<AccessibleNode> bar;
    std::optional<AccessibleNode::Range> range;
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            const std::optional<AccessibleNode> window = setupNode();
            if (!window) return false;
            for (const AccessibleNode& node : window->shownInReadingOrder())
                if (node.role() == "scroll bar" && (range = node.range()) && range->maximum > 0)
                    return (bar = node).has_value();
            return false;
        },
        10000))
        << "a scroll bar on the step";
    ASSERT_TRUE(bar->setCurrentValue(range->maximum));
    ASSERT_TRUE(X11Probe::waitFor([&] { return bar->range()->current == range->maximum; }));
    for (const double notANumber : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        bar->setCurrentValue(notANumber);
        EXPECT_EQ(bar->range()->current, range->maximum) << notANumber;
    }
}

// A screen reader counts the children of the Transparency step's scroller while its scroll bar shows; a
// smaller pointer shrinks the step's sample so that the bar goes; the reader finds the bar's holder where
// it was, hidden, is told there is nothing past it, and the program lives on.
TEST_F(Setup, AScreenReaderAskingForAScrollBarThatWentFindsItHidden) {
    const auto resetResources = qScopeGuard([] { X11Probe::setResources({}); });
    ASSERT_TRUE(X11Probe::setResources("Xcursor.size: 96\n"));
    Settings settings;
    settings.lastOnboardingStep = 6; // the Transparency step
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(launchToSetup());
    ASSERT_TRUE(X11Probe::waitFor([&] { return shows("Visibility and transparency options"); }, 10000));
    // The scroller holds its viewport and the holders of its two scroll bars, the last one showing.
    const auto scrolling = [](const AccessibleNode& node) {
        if (node.childCount() != 3) return false;
        const std::optional<AccessibleNode> last = node.child(2);
        if (!last) return false;
        const std::vector<AccessibleNode> held = last->children();
        return held.size() == 1 && held.front().role() == "scroll bar" && held.front().hasState("showing");
    };
    std::optional<AccessibleNode> scroller;
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            const std::optional<AccessibleNode> window = setupNode();
            if (!window) return false;
            for (const AccessibleNode& node : window->descendants())
                if (scrolling(node)) return (scroller = node).has_value();
            return false;
        },
        10000))
        << "a scroll bar on the step";
    const std::optional<AccessibleNode> viewport = scroller->child(0);
    ASSERT_TRUE(viewport.has_value());

    ASSERT_TRUE(X11Probe::setResources("Xcursor.size: 24\n"));
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            const std::optional<AccessibleNode> holder = scroller->child(2);
            return holder && !holder->hasState("showing");
        },
        10000))
        << "the scroll bar went";
    EXPECT_FALSE(scroller->child(3).has_value());
    // Still there to answer, with what it answered before.
    ASSERT_EQ(scroller->childCount(), 3) << "the program died";
    const std::optional<AccessibleNode> left = scroller->child(0);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->role(), viewport->role());
    EXPECT_EQ(left->childCount(), viewport->childCount());
    EXPECT_TRUE(control("push button", "Next").has_value());
}
