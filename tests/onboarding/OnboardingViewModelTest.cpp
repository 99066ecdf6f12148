/*
 * Checks the setup model without a window: how it moves between steps and tabs, when it lets the
 * user go on, the height it asks for, how it lists and selects apps, and what it loads from stored
 * settings. Stored settings are put in place before make(), because the model reads them while it
 * is built; permissions can change later and are picked up through refreshPermissions.
 */
#include "onboarding/OnboardingViewModel.h"

#include "fakes/FakeDesktop.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class SetupSteps : public ::testing::Test {
protected:
    std::unique_ptr<OnboardingViewModel> make() {
        return std::make_unique<OnboardingViewModel>(desktop.environment());
    }
    FakeDesktop desktop;
};

QStringList names(const QList<WatchedApp>& apps) {
    QStringList shown;
    for (const WatchedApp& each : apps)
        shown.append(each.displayName);
    return shown;
}

// Presses Next the way the navigation bar does: on How It Works the tab moves first.
void pressNext(OnboardingViewModel& model) {
    // nextHowItWorksTab returns true if it moved the tab and false on the last tab or on another
    // step; only then does the step change. Calling both would skip tabs.
    if (!model.nextHowItWorksTab()) model.nextStep();
}

// The mirror of pressNext: on the first tab the tab call returns false, so Back then leaves the
// step.
void pressBack(OnboardingViewModel& model) {
    if (!model.previousHowItWorksTab()) model.previousStep();
}

} // namespace

TEST_F(SetupSteps, NextWalksEveryStepAndTheThreeTabsAndStopsOnlyWherePermissionsAreMissing) {
    auto model = make();
    struct Expected {
        OnboardingStep step;
        HowItWorksTab tab;
    };
    // The walk starts after the first press, which leaves the intro. The tab is back on trackApps
    // once permissions is reached, though control was the last one shown.
    const QList<Expected> forward = {
        {OnboardingStep::howItWorks, HowItWorksTab::trackApps},
        {OnboardingStep::howItWorks, HowItWorksTab::customize},
        {OnboardingStep::howItWorks, HowItWorksTab::control},
        {OnboardingStep::permissions, HowItWorksTab::trackApps},
    };
    pressNext(*model);
    for (qsizetype i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(model->currentStep(), forward[i].step) << i;
        EXPECT_EQ(model->howItWorksTab(), forward[i].tab) << i;
        if (i + 1 < forward.size()) pressNext(*model);
    }
    EXPECT_FALSE(model->canProceed());

    struct PermissionCase {
        bool accessibility, inputMonitoring, deferred, canProceed;
    };
    // One grant alone is not enough; both grants or a deferral let the user go on.
    for (const auto& [accessibility, input, deferred, expected] :
         {PermissionCase{true, false, false, false}, PermissionCase{false, true, false, false},
          PermissionCase{false, false, true, true}, PermissionCase{true, true, false, true}}) {
        desktop.accessibility = accessibility;
        desktop.inputMonitoring = input;
        model->permissionsDeferred = deferred;
        // The fake grants were changed behind the model's back, so it has to read them again
        // before canProceed is asked.
        model->refreshPermissions();
        EXPECT_EQ(model->canProceed(), expected) << accessibility << input << deferred;
    }
    EXPECT_FALSE(model->permissionsDeferred) << "both granted clears the deferral";

    const QList<OnboardingStep> rest = {OnboardingStep::appSelection, OnboardingStep::clock,
                                        OnboardingStep::layout,       OnboardingStep::transparency,
                                        OnboardingStep::shortcuts,    OnboardingStep::privacy,
                                        OnboardingStep::finish,       OnboardingStep::finish};
    for (OnboardingStep expected : rest) {
        pressNext(*model);
        EXPECT_EQ(model->currentStep(), expected);
        EXPECT_TRUE(model->canProceed());
    }
}

TEST_F(SetupSteps, BackWalksTheTabsBackAndStopsOnWelcome) {
    auto model = make();
    model->setCurrentStep(OnboardingStep::permissions);
    pressBack(*model);
    EXPECT_EQ(model->currentStep(), OnboardingStep::howItWorks);
    EXPECT_EQ(model->howItWorksTab(), HowItWorksTab::trackApps)
        << "a step is always entered on its first tab";
    pressNext(*model);
    EXPECT_EQ(model->howItWorksTab(), HowItWorksTab::customize);
    pressBack(*model);
    EXPECT_EQ(model->howItWorksTab(), HowItWorksTab::trackApps);
    EXPECT_EQ(model->currentStep(), OnboardingStep::howItWorks);
    pressBack(*model);
    EXPECT_EQ(model->currentStep(), OnboardingStep::intro);
    pressBack(*model);
    EXPECT_EQ(model->currentStep(), OnboardingStep::intro);
    // Finish is stored as 10 and no step is numbered 9, so going back cannot be a plain minus one
    // on the number.
    model->setCurrentStep(OnboardingStep::finish);
    pressBack(*model);
    EXPECT_EQ(model->currentStep(), OnboardingStep::privacy) << "there is no step 9 between them";
}

TEST_F(SetupSteps, HeightsFollowTheStepAndThePointerSize) {
    struct Case {
        OnboardingStep step;
        std::optional<double> pointerSize;
        double height;
    };
    // Layout starts at 745 and Transparency at 850, and both grow by 155 as the pointer size goes
    // from 1 to 4. At 2.5, halfway, Layout gains 77.5 and asks for 822.5. Sizes below 1 or above 4
    // count as 1 or 4, and no size or NaN counts as 1. Clock, intro and finish stay at 700 even at
    // size 4.
    const QList<Case> cases = {
        {OnboardingStep::layout, 1.0, 745},          {OnboardingStep::transparency, 1.0, 850},
        {OnboardingStep::layout, 4.0, 900},          {OnboardingStep::transparency, 4.0, 1005},
        {OnboardingStep::transparency, 8.0, 1005},   {OnboardingStep::layout, 2.5, 822.5},
        {OnboardingStep::layout, 0.5, 745},          {OnboardingStep::layout, std::nullopt, 745},
        {OnboardingStep::layout, std::nan(""), 745}, {OnboardingStep::clock, 4.0, 700},
        {OnboardingStep::intro, 4.0, 700},           {OnboardingStep::finish, 4.0, 700},
    };
    auto model = make();
    for (const Case& c : cases) {
        desktop.pointerSize = c.pointerSize;
        model->setCurrentStep(c.step);
        EXPECT_DOUBLE_EQ(model->desiredHeight(), c.height)
            << OnboardingSteps::title(c.step).toStdString() << " " << c.pointerSize.value_or(-1);
    }
}

TEST_F(SetupSteps, ResumesAStoredStepAndIgnoresValuesThatNameNone) {
    struct Case {
        std::optional<std::int64_t> stored;
        OnboardingStep step;
    };
    // 9 falls in a gap between the numbers in use, and 11 and -1 lie outside them; each of these
    // opens the intro as if nothing were stored.
    for (const auto& [stored, expected] :
         {Case{5, OnboardingStep::layout}, Case{10, OnboardingStep::finish}, Case{0, OnboardingStep::intro},
          Case{9, OnboardingStep::intro}, Case{11, OnboardingStep::intro}, Case{-1, OnboardingStep::intro},
          Case{std::nullopt, OnboardingStep::intro}}) {
        FakeDesktop::store([stored = stored](Settings& settings) { settings.lastOnboardingStep = stored; });
        desktop.pointerSize = 1.0;
        EXPECT_EQ(make()->currentStep(), expected) << stored.value_or(-100);
    }
    // 6 is Transparency, and the pointer size is still 1.0 from the loop above, hence 850.
    FakeDesktop::store([](Settings& settings) { settings.lastOnboardingStep = 6; });
    EXPECT_DOUBLE_EQ(make()->desiredHeight(), 850) << "a resumed step asks for its own height";
}

TEST_F(SetupSteps, SearchTextIsClearedOnlyByGoingBackFromSelectApps) {
    auto model = make();
    model->setCurrentStep(OnboardingStep::appSelection);
    model->setSearchText(QStringLiteral("sl"));
    model->nextStep();
    model->previousStep();
    EXPECT_EQ(model->searchText(), QStringLiteral("sl"));
    model->previousStep();
    EXPECT_EQ(model->searchText(), QString());
}

TEST_F(SetupSteps, DurationsAreTenthsRoundedHalfAwayFromZero) {
    // The expected values count in tenths of a second: 1250 ms is 12.5 tenths, which goes up to 13
    // and gives 1.3, while 40 ms is 0.4 tenths and gives 0.
    for (const auto& [ms, seconds] :
         {std::pair{1250, 1.3}, {40, 0.0}, {50, 0.1}, {12340, 12.3}, {12350, 12.4}, {0, 0.0}}) {
        EXPECT_DOUBLE_EQ(OnboardingViewModel::roundedDuration(ms), seconds) << ms;
    }
}

TEST_F(SetupSteps, InstalledAppsSortUpperCaseFirstAndFilterCaseInsensitively) {
    // Sorting goes by character code, in which capitals come before small letters, so iTerm ends
    // up after Zoom. The two Zoom entries differ only in bundleID, which shows whether the sort is
    // stable.
    desktop.installed = {app("us.zoom.xos", "iTerm"), app("com.a", "Zoom"), app("org.b", "Safari"),
                         app("org.c", "Text Edit"), app("org.d", "Zoom")};
    auto model = make();
    EXPECT_EQ(names(model->allApps()), (QStringList{"Safari", "Text Edit", "Zoom", "Zoom", "iTerm"}));
    EXPECT_EQ(model->allApps()[2].bundleID, "com.a") << "equal names keep their order";

    struct Case {
        QString search;
        QStringList shown;
    };
    // A single space is searched for as it stands and not trimmed, so it finds only the name that
    // contains one; an empty text lists all apps.
    for (const Case& c : {Case{"SAF", {"Safari"}}, Case{" ", {"Text Edit"}},
                          Case{"", names(model->allApps())}, Case{"nothing", {}}}) {
        model->setSearchText(c.search);
        EXPECT_EQ(names(model->filteredApps()), c.shown) << c.search.toStdString();
    }
}

TEST_F(SetupSteps, ToggleAddsAndRemovesByBundleAndRemoveKeepsTheOrder) {
    auto model = make();
    // Added out of order: the list comes out sorted by name, not in the order of the calls.
    model->toggleApp(app("org.b", "Beta"));
    model->toggleApp(app("org.a", "Alpha"));
    model->toggleApp(app("org.c", "Gamma"));
    EXPECT_EQ(names(model->selectedApps()), (QStringList{"Alpha", "Beta", "Gamma"}));
    // The same bundleID under another name counts as the same app, so this removes Beta instead of
    // adding a second entry.
    model->toggleApp(app("org.b", "Beta (second copy)"));
    EXPECT_EQ(names(model->selectedApps()), (QStringList{"Alpha", "Gamma"}));
    model->removeApp(app("org.unknown", "Nothing"));
    EXPECT_EQ(names(model->selectedApps()), (QStringList{"Alpha", "Gamma"}));
    model->removeApp(app("org.a", "Alpha"));
    EXPECT_EQ(names(model->selectedApps()), (QStringList{"Gamma"}));
}

TEST_F(SetupSteps, StoredChoicesAreLoaded) {
    desktop.env.set("XCURSOR_SIZE", "60");
    desktop.installed = {app("org.mail", "Mail")};
    FakeDesktop::store([](Settings& settings) {
        // Matching goes by bundleID: org.mail is installed and takes its present name, Mail, while
        // org.gone is not installed and keeps what was stored.
        settings.cursorAppList = QList<WatchedApp>{app("org.gone", "Gone"), app("org.mail", "Old Mail Name")};
        settings.clockFormatEnum = QStringLiteral("timeLong");
        // Two keys hold a still opacity here; 0.3 from this one wins over the 0.8 below.
        settings.cursorAdditionsDefaultOpacity = 0.3;
        settings.cursorAdditionStillOpacity = 0.8;
        settings.cursorAdditionsMotionOpacity.reset();
        settings.cursorAdditionMotionOpacity = 0.6;
        settings.analyticsOptedIn.reset();
        // With both overrides cleared, the clock size of 0.7 checked below cannot have come from a
        // stored override.
        settings.cursorClockSizeOverride.reset();
        settings.cursorAppIconSizeOverride.reset();
    });
    desktop.launchAtLogin = true;
    auto model = make();
    EXPECT_EQ(names(model->selectedApps()), (QStringList{"Gone", "Mail"}))
        << "an installed app takes the stored one's place; one that is gone stays";
    EXPECT_EQ(model->clockFormat, ClockFormat::timeLong);
    EXPECT_DOUBLE_EQ(model->stillTransparency, 0.3);
    EXPECT_DOUBLE_EQ(model->motionTransparency, 0.2)
        << "what the items show without a motion opacity; the older key is not theirs";
    EXPECT_TRUE(model->analyticsOptedIn);
    EXPECT_TRUE(model->launchAtStartup());
    EXPECT_NEAR(model->clockSize, 0.7, 1e-9);
    EXPECT_NEAR(model->clockSliderValue, 0.7, 1e-9);
}

TEST_F(SetupSteps, AClockFormatStoredAsOffStillGivesAClockWhenEnabled) {
    // The word off names no format to show, and an unknown word names none either. Both fall back
    // to timeShort, so switching the clock on shows something.
    for (const QString& stored : {QStringLiteral("off"), QStringLiteral("noSuchFormat")}) {
        FakeDesktop::store([stored = stored](Settings& settings) { settings.clockFormatEnum = stored; });
        EXPECT_EQ(make()->clockFormat, ClockFormat::timeShort) << stored.toStdString();
    }
}
