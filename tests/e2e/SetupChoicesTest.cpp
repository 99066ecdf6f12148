/*
 * Drives the setup window through its accessibility tree and real key presses, then judges the
 * outcome by the settings on disk and by red pixels in the overlay. Each test writes a settings
 * file that names a step, starts the program on it and waits for that step's title, so the file
 * must be written before the start. The tests then press buttons, toggle controls or type, and
 * poll, since the program answers in its own time. Some choices reach the disk at once, others
 * only with Get Started, and the tests pin down which.
 */
#include "e2e/ChatApp.h"
#include "e2e/E2eFixture.h"
#include "e2e/NotifyClient.h"

namespace {
// A user who watches the app "Chat" opens setup again from the command line, on a step kept from an
// earlier visit.
class SetupChoices : public E2eFixture {
protected:
    SetupChoices()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this check the
        // install would still run.
        if (IsSkipped()) return;
        ASSERT_TRUE(ChatApp::install(env));
    }
    // Starts with --show-onboarding on the step of that raw value and waits for its title.
    void openSetupAt(int step, const QString& title, bool completed) {
        Settings settings;
        settings.hasCompletedOnboarding = completed;
        // Chat is the only watched app; the first two fields of its entry stay empty.
        settings.cursorAppList = QList<WatchedApp>{{{}, {}, "org.example.Chat", "Chat"}};
        settings.lastOnboardingStep = step;
        ASSERT_TRUE(stored.write(settings));
        ASSERT_TRUE(quillmere.start({"--show-onboarding"}));
        ASSERT_TRUE(X11Probe::waitFor([&] { return control("label", title).has_value(); }, 15000))
            << quillmere.output().toStdString();
    }
    // Looks the window up afresh on each call and gives nullopt while it is absent, so it can be
    // polled. It hides the base class's control, which is why searches inside a row spell out
    // E2eFixture::control.
    std::optional<AccessibleNode> control(const QString& role, const QString& name) const {
        const std::optional<AccessibleNode> window = programNode("", setupTitle);
        return window ? window->find(role, name) : std::nullopt;
    }
    // Presses a button of the setup window, as a screen reader does.
    void press(const QString& name) const {
        std::optional<AccessibleNode> button;
        // The lambda stores the node it finds, so the button is still at hand after the wait. A
        // failed assertion leaves only this helper; callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop as well.
        ASSERT_TRUE(X11Probe::waitFor([&] { return (button = control("push button", name)).has_value(); }))
            << name.toStdString();
        ASSERT_TRUE(button->doAction("Press")) << name.toStdString();
    }
    void next(const QString& title) const {
        ASSERT_NO_FATAL_FAILURE(press("Next"));
        // Waiting for the new title keeps a following press from landing on the step being left.
        ASSERT_TRUE(X11Probe::waitFor([&] { return control("label", title).has_value(); }, 10000))
            << title.toStdString();
    }
    // Exactly 100 red pixels still counts as no icon; waits for the icon to come and to go share
    // this limit.
    bool iconShown() const { return ChatApp::redPixels(probe, overlayTitle) > 100; }
};
} // namespace

TEST_F(SetupChoices, AShortcutRecordedDuringSetupIsStoredAndWorksBeforeSetupEnds) {
    ASSERT_NO_FATAL_FAILURE(openSetupAt(7, "Set keyboard shortcuts", true));
    // This log line marks the start of the notification watch; a notification sent earlier could
    // go unseen.
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 10000));
    // Each round sends the notification again and gives the icon up to 500 ms, so 5000 ms allows
    // about ten tries.
    ASSERT_TRUE(X11Probe::waitFor(
        [&] {
            return NotifyClient::notify("Chat", "Lunch?", "At noon") &&
                   X11Probe::waitFor([&] { return iconShown(); }, 500);
        },
        5000))
        << "a watched app's notification brings its icon while setup is open\n"
        << quillmere.output().toStdString();

    const std::optional<AccessibleNode> row = control("", "Wipe App Icons");
    ASSERT_TRUE(row);
    ASSERT_TRUE(E2eFixture::control(*row, "push button", "Clear Shortcut")->doAction("Press"));
    ASSERT_TRUE(E2eFixture::control(*row, "push button", "Record Shortcut")->doAction("Press"));
    // The recorder is named "none" once its old combination is gone; the keys are sent only after
    // that.
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return E2eFixture::control(*row, "push button", "none").has_value();
    })) << "recording";
    X11Probe::xdotool({"key", "ctrl+alt+k"});
    // No button has been pressed to confirm, so the recorder itself must have written K as key
    // code 40.
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->clearAppIconsShortcut && settings->clearAppIconsShortcut->keyCode == 40;
    })) << "stored at once\n"
        << quillmere.output().toStdString();
    EXPECT_EQ(stored.read()->clearAppIconsShortcut->identifier, 3);
    // Ctrl and Alt together give 0xC0000; equality also rules out any further modifier bit.
    EXPECT_EQ(stored.read()->clearAppIconsShortcut->modifierFlags, 0x40000u | 0x80000u);

    // The focus leaves the recorder, which gives the hot keys back.
    const std::optional<AccessibleNode> nextButton = control("push button", "Next");
    ASSERT_TRUE(nextButton);
    // The focus request is repeated with each check, so one that did not take is made again.
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return nextButton->grabFocus() && nextButton->hasState("focused"); }));
    // The recorded keys were typing; a pointer move brings items hidden for typing back.
    X11Probe::xdotool({"mousemove_relative", "--", "3", "3"});
    // The icon must be visible first, or its absence below would prove nothing.
    ASSERT_TRUE(X11Probe::waitFor([&] { return iconShown(); }, 3000));
    X11Probe::xdotool({"key", "ctrl+alt+k"});
    // The shortcut is typing too; after this move, a missing icon means it was cleared, not merely
    // hidden.
    X11Probe::xdotool({"mousemove_relative", "--", "3", "3"});
    EXPECT_TRUE(X11Probe::waitFor([&] { return !iconShown(); }, 3000))
        << "the new combination clears the icon\n"
        << quillmere.output().toStdString();
    EXPECT_TRUE(control("label", "Set keyboard shortcuts").has_value()) << "setup is still open";
}

TEST_F(SetupChoices, TheLayoutStepStoresTheWorkedOutOffsetsOnArrival) {
    ASSERT_NO_FATAL_FAILURE(openSetupAt(5, "Set your layout", false));
    // The settings written at the start held neither offset, so finding both shows that arriving
    // on the step stored them.
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->cursorAppsPlacementOffsetX && settings->cursorAppsPlacementOffsetY;
    })) << quillmere.output().toStdString();
    const Settings settings = *stored.read();
    // A missing angle counts as 0, which is 150 away and fails.
    EXPECT_NEAR(settings.cursorAppsPlacementAngle.value_or(0), 150, 1e-9);
    EXPECT_EQ(settings.cursorAppsOrientation, Orientation::horizontal);
    for (const char* name :
         {"Horizontally", "Vertically", "Oldest First", "Newest First", "Clock Size", "Icon Size", "Preview"})
        EXPECT_TRUE(control("", name)) << name;
    std::optional<AccessibleNode> vertically = control("", "Vertically");
    ASSERT_TRUE(vertically);
    ASSERT_TRUE(vertically->doAction("Toggle"));
    // Orientation is stored on the toggle, without Next or Get Started.
    EXPECT_TRUE(X11Probe::waitFor([&] {
        const auto after = stored.read();
        return after && after->cursorAppsOrientation == Orientation::vertical;
    }));
}

TEST_F(SetupChoices, TheClockAndTransparencyChosenInSetupAreStoredWithGetStarted) {
    ASSERT_NO_FATAL_FAILURE(openSetupAt(4, "Show the time or date", false));
    std::optional<AccessibleNode> enable;
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return (enable = control("check box", "Enable Clock")).has_value(); }));
    ASSERT_TRUE(enable->doAction("Toggle"));
    // A combo box is named by the entry it shows; the format menu is the first of the two.
    std::optional<AccessibleNode> format;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const std::optional<AccessibleNode> window = programNode("", setupTitle);
        if (!window) return false;
        // The first combo box found decides the round, enabled or not; the second is never taken
        // in its place.
        for (const AccessibleNode& node : window->descendants())
            if (node.role() == "combo box") return (format = node)->hasState("enabled");
        return false;
    })) << "the clock's controls come on with it";
    // Tab leads from the switch to the format menu; from the first format to the seventh the keys pass over
    // the menu's two separators.
    ASSERT_TRUE(X11Probe::waitFor([&] { return enable->grabFocus() && enable->hasState("focused"); }));
    X11Probe::xdotool({"key", "--delay", "120", "Tab"});
    // Keys go to whatever has the focus, so the menu must have it before the Down presses.
    ASSERT_TRUE(X11Probe::waitFor([&] { return format->hasState("focused"); }));
    // Six presses from entry 1 reach entry 7, expected below as "weekdayTime".
    X11Probe::xdotool({"key", "--delay", "120", "Down", "Down", "Down", "Down", "Down", "Down"});
    ASSERT_NO_FATAL_FAILURE(next("Set your layout"));
    ASSERT_NO_FATAL_FAILURE(next("Visibility and transparency options"));
    std::optional<AccessibleNode> still;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return (still = control("radio button", "Items are only visible when mouse is still")).has_value();
    }));
    ASSERT_TRUE(still->doAction("Toggle"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return control("label", "0% visible").has_value(); }))
        << "the motion slider follows the preset";
    ASSERT_NO_FATAL_FAILURE(next("Set keyboard shortcuts"));
    ASSERT_NO_FATAL_FAILURE(next("Help us improve Quillmere"));
    ASSERT_NO_FATAL_FAILURE(next("You're All Set!"));
    // The page already shows 0% while the disk still holds 0.2.
    EXPECT_EQ(stored.read()->cursorAdditionsMotionOpacity, 0.2) << "nothing is stored before Get Started";
    ASSERT_NO_FATAL_FAILURE(press("Get Started"));
    // The flag was written as false at the start, so true signals that Get Started has stored its
    // results.
    ASSERT_TRUE(X11Probe::waitFor([&] {
        const auto settings = stored.read();
        return settings && settings->hasCompletedOnboarding == true;
    })) << quillmere.output().toStdString();
    const Settings settings = *stored.read();
    EXPECT_EQ(settings.cursorAdditionShowClock, true);
    EXPECT_EQ(settings.clockFormatEnum, "weekdayTime");
    // The single radio button is checked through seven fields: full opacity at rest, none in
    // motion, and the switches that go with them.
    EXPECT_EQ(settings.cursorAdditionStillOpacity, 1.0);
    EXPECT_EQ(settings.cursorAdditionsDefaultOpacity, 1.0);
    EXPECT_EQ(settings.cursorAdditionMotionOpacity, 0.0);
    EXPECT_EQ(settings.cursorAdditionsMotionOpacity, 0.0);
    EXPECT_EQ(settings.cursorAdditionShowWhenStill, true);
    EXPECT_EQ(settings.cursorAdditionShowWhenMoving, false);
    EXPECT_EQ(settings.cursorAdditionsUseMotionOpacity, true);
}
