/*
 * Starts the program with chosen stored settings and switches, and follows its launch through the
 * lines it prints and the windows it shows. The settings are written before the program starts,
 * since they and the switches decide whether setup opens and whether the items appear.
 */
#include "e2e/E2eFixture.h"

#include <csignal>

namespace {
class LaunchSequence : public E2eFixture {
protected:
    // The clock is on by default here, so there is an item to show. The test's change comes last
    // and can override that.
    void start(const std::function<void(Settings&)>& change, const QStringList& arguments = {}) {
        Settings settings;
        settings.cursorAdditionShowClock = true;
        settings.clockFormatEnum = QStringLiteral("timeShort");
        change(settings);
        ASSERT_TRUE(stored.write(settings));
        ASSERT_TRUE(quillmere.start(arguments));
    }
    bool itemsShown() const { return itemsWindow().has_value(); }
};
} // namespace

TEST_F(LaunchSequence, ForcedSetupKeepsTheItemsOff) {
    for (const char* option : {"-ForceOnboarding", "--show-onboarding"}) {
        // Setup is stored as completed, so only the switch can open the wizard.
        start([](Settings& s) { s.hasCompletedOnboarding = true; }, {option});
        EXPECT_TRUE(printed("DEBUG: Checking onboarding status - completed: true, forceOnboarding: true"))
            << option;
        EXPECT_TRUE(printed("DEBUG: Will show onboarding wizard in 1.5 seconds"));
        EXPECT_TRUE(printed("DEBUG: Showing onboarding wizard now"));
        EXPECT_TRUE(printed("DEBUG: Onboarding window controller loaded successfully"));
        EXPECT_FALSE(itemsShown());
        // Ends this run before the next switch is tried on a new process.
        EXPECT_EQ(quillmere.stop(SIGTERM), 0);
    }
}

// A near miss is no switch of ours: it is refused as an unknown option and nothing starts.
TEST_F(LaunchSequence, OnlyAnExactSwitchForcesSetup) {
    // The option begins with a valid switch, so matching by prefix would wrongly accept it.
    start([](Settings& s) { s.hasCompletedOnboarding = true; }, {"-ForceOnboardingNow"});
    EXPECT_EQ(quillmere.waitForExit(), 2);
    EXPECT_TRUE(quillmere.errors().startsWith("quillmere: unknown option -ForceOnboardingNow\n"));
    EXPECT_FALSE(quillmere.output().contains("showOnboardingWizard"));
}

TEST_F(LaunchSequence, DeclinedSetupStillShowsTheItems) {
    // Setup that is not recorded as completed but is not to be reopened either counts as done.
    start([](Settings& s) {
        s.hasCompletedOnboarding.reset();
        s.shouldReopenOnboarding = false;
    });
    EXPECT_TRUE(printed("DEBUG: appSetupComplete = true"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return itemsShown(); }, 4000));
}

TEST_F(LaunchSequence, ItemsStayOffWhenTheUserTurnedThemOff) {
    start([](Settings& s) {
        s.hasCompletedOnboarding = true;
        // With setup completed and the clock on, this unset value is all that keeps the items off.
        s.cursorAppListActive.reset();
    });
    EXPECT_TRUE(printed("DEBUG: Checking onboarding status - completed: true"));
    // The launch's last step, the notification watch, comes a second after that one.
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return quillmere.errors().contains("Installing AX Runloop"); }, 5000));
    EXPECT_FALSE(itemsShown());
}
