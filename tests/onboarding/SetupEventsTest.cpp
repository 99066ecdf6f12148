/*
 * Follows what setup reports to analytics, from the first step to the end of setup, with an
 * in-memory backend and a clock moved by hand. On a first setup the events wait in the wrapper's
 * buffer until the privacy choice is made: consent sends the identify and then the events in
 * order, while refusal or dismissal empties the buffer. The consent notification links the two
 * sides, and startAnalytics() puts an observer in place for it, so it has to run before a window
 * is made.
 */
#include "fakes/FakeAnalyticsBackend.h"
#include "fakes/FakeDesktop.h"
#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingHostingController.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/OnboardingWindowControllerImpl.h"
#include "onboarding/howitworks/OnboardingHowItWorksView.h"
#include "platform/common/NotificationCenter.h"
#include "services/QMAnalytics.h"
#include "settings/NotificationNames.h"
#include "ui/SegmentedControl.h"
#include "ui/TimeScale.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using RecordKind = FakeAnalyticsBackend::Record::Kind;

// The wrapper as the launch leaves it on a profile, with an in-memory client behind it.
class SetupEvents : public ::testing::Test {
protected:
    // Puts back the backend the process had before, since the wrapper is shared with the other
    // tests; a test that never started analytics has nothing to put back.
    ~SetupEvents() override {
        if (replacedAnalytics) QMAnalytics::shared().replaceBackend(std::move(replacedAnalytics));
    }
    // The fake goes in before setUp(), so nothing reaches a real backend. The observer is kept in
    // a member because it has to stay registered until consent changes at the end of setup.
    void startAnalytics() {
        replacedAnalytics = QMAnalytics::shared().replaceBackend(std::make_unique<FakeAnalyticsBackend>(log));
        QMAnalytics::shared().setUp();
        QMAnalytics::shared().identifyAnonymousUser();
        consentObserver = NotificationCenter::defaultCenter().observe(
            NotificationNames::analyticsConsentDidChange, [] { QMAnalytics::shared().applyConsent(); });
    }
    std::unique_ptr<OnboardingWindowControllerImpl> window() {
        auto made = std::make_unique<OnboardingWindowControllerImpl>(desktop.environment(), [] {});
        made->window()->show();
        return made;
    }
    // Next through every step, a stay of 1.25 seconds on each.
    void walkToFinish(OnboardingViewModel& model) {
        // The clock moves before the step does, so the stay counts for the step being left.
        // nextHowItWorksTab() returns false where there is no further tab, and only then does the
        // step change; How It Works thus takes three rounds.
        while (model.currentStep() != OnboardingStep::finish) {
            desktop.clock = desktop.clock.addMSecs(1250);
            if (!model.nextHowItWorksTab()) model.nextStep();
        }
    }
    // Picks the step names out of what was sent, in order, passing over the tab, privacy and
    // completion events.
    QStringList stepNames() const {
        QStringList names;
        for (const auto& record : log->records) {
            if (record.name == "onboarding_step_viewed")
                names.append(record.properties->value("step_name").toString());
        }
        return names;
    }

    FakeDesktop desktop;
    // Shared with the backend, so the test can read the records although the wrapper owns the
    // backend.
    std::shared_ptr<FakeAnalyticsBackend::Log> log = std::make_shared<FakeAnalyticsBackend::Log>();
    std::unique_ptr<AnalyticsBackend> replacedAnalytics;
    NotificationCenter::Token consentObserver;
};

} // namespace

TEST_F(SetupEvents, OptedInTheIdentifyComesFirstThenTheEventsInTheOrderTheyHappened) {
    startAnalytics();
    // Both grants are given up front, which the permissions result checked below reports.
    desktop.accessibility = desktop.inputMonitoring = true;
    auto controller = window();
    OnboardingViewModel& model = controller->hostingController().viewModel();
    walkToFinish(model);
    EXPECT_TRUE(log->records.isEmpty()) << "nothing leaves before the privacy choice";
    EXPECT_TRUE(QMAnalytics::shared().isBuffering());

    // The stay on Finish is 40 milliseconds, which comes out as 0.0 seconds below.
    desktop.clock = desktop.clock.addMSecs(40);
    model.completeOnboarding();
    controller->finishOnboarding();

    ASSERT_FALSE(log->records.isEmpty());
    EXPECT_EQ(log->records.first().kind, RecordKind::identify);
    // How It Works' two later tabs are viewed on the way; leaving it from Control is no tab change.
    EXPECT_EQ(QStringList(log->eventNames()).join(' ').toStdString(),
              "onboarding_step_viewed onboarding_tab_viewed onboarding_tab_viewed " +
                  QString("onboarding_step_viewed ").repeated(9).toStdString() +
                  "onboarding_privacy_choice onboarding_step_viewed onboarding_completed");
    EXPECT_EQ(stepNames().join(", ").toStdString(), "Welcome, How It Works, Permissions_result, Permissions, "
                                                    "Select Apps, Clock, Layout, Transparency, Shortcuts, "
                                                    "Privacy, Finish");
    // The identify is record 0, so Welcome is record 1, the two tabs are 2 and 3, How It Works is
    // 4 and the permissions result 5.
    const auto& welcome = log->records[1].properties;
    // 1250 milliseconds are 1.25 seconds, reported to one decimal as 1.3.
    EXPECT_EQ(welcome->value("duration_seconds").toDouble(), 1.3);
    EXPECT_EQ(log->records[2].properties->value("tab_name"), "Customize");
    EXPECT_EQ(log->records[3].properties->value("tab_name"), "Control");
    const auto& result = log->records[5].properties;
    EXPECT_EQ(result->value("accessibility_granted"), true);
    EXPECT_EQ(result->value("input_monitoring_granted"), true);
    // The last record is the completion, so the one before it is the view of Finish.
    EXPECT_EQ(log->records[log->records.size() - 2].properties->value("duration_seconds").toDouble(), 0.0);
    const QVariantMap completed = *log->records.last().properties;
    EXPECT_EQ(completed.value("apps_selected_count"), 0);
    EXPECT_EQ(completed.value("clock_enabled"), false);
    EXPECT_EQ(completed.value("launch_at_startup"), false);
    EXPECT_EQ(completed.value("layout_orientation"), "horizontal");
    EXPECT_EQ(completed.value("shortcuts_configured"), 3) << "the three default shortcuts";
    EXPECT_TRUE(completed.contains("transparency_preset"));
    EXPECT_FALSE(QMAnalytics::shared().isBuffering());
}

TEST_F(SetupEvents, RefusedAnalyticsDropEverythingSetupRecorded) {
    startAnalytics();
    auto controller = window();
    OnboardingViewModel& model = controller->hostingController().viewModel();
    // Jumping to the last step is enough here: the buffer only has to hold something that refusal
    // can drop.
    model.setCurrentStep(OnboardingStep::finish);
    model.analyticsOptedIn = false;
    model.completeOnboarding();
    controller->finishOnboarding();
    EXPECT_TRUE(log->records.isEmpty());
    // Not sending is not enough: the buffer and the waiting identify must be empty too, or a later
    // consent could send what was refused.
    EXPECT_FALSE(QMAnalytics::shared().isBuffering());
    EXPECT_TRUE(QMAnalytics::shared().eventBuffer().isEmpty());
    EXPECT_FALSE(QMAnalytics::shared().pendingIdentify().has_value());
}

TEST_F(SetupEvents, DismissingTheFirstSetupDropsItsEventsWhileALaterSetupSendsThem) {
    startAnalytics();
    auto first = window();
    first->hostingController().viewModel().nextStep();
    // The answer is arranged before close(), because the question comes up during that call.
    answerCloseQuestion("Yes");
    first->window()->close();
    EXPECT_TRUE(log->records.isEmpty());
    EXPECT_FALSE(QMAnalytics::shared().isBuffering());
    EXPECT_TRUE(QMAnalytics::shared().eventBuffer().isEmpty());
    EXPECT_FALSE(QMAnalytics::shared().pendingIdentify().has_value());

    // A stored consent makes the next setup a later one, whose events may be sent even though it
    // is dismissed.
    FakeDesktop::store([](Settings& settings) {
        settings.privacyConsentDate = QStringLiteral("2026-03-01T09:30:00Z");
        settings.analyticsOptedIn = true;
    });
    log->records.clear();
    startAnalytics();
    auto later = window();
    later->hostingController().viewModel().setCurrentStep(OnboardingStep::permissions);
    answerCloseQuestion("No, Don't Show Again");
    later->window()->close();
    ASSERT_FALSE(log->records.isEmpty());
    EXPECT_EQ(log->records.last().name, "onboarding_dismissed");
    EXPECT_EQ(log->records.last().properties->value("last_step"), "Permissions");
    // The answer chosen asks not to be shown again, hence false.
    EXPECT_EQ(log->records.last().properties->value("will_reopen"), false);
}

// Every change of tab while How It Works is on screen is recorded, from the segments and from Back and
// Next alike; choosing the tab shown, entering the step and leaving it record none.
TEST_F(SetupEvents, TabChangesAreRecordedOnlyWhileHowItWorksIsShown) {
    TimeScale::setFactor(0);
    startAnalytics();
    auto controller = window();
    OnboardingViewModel& model = controller->hostingController().viewModel();
    // Reads the buffer and not the log, since no privacy choice has been made and nothing has been
    // sent.
    const auto tabEvents = [] {
        QStringList tabs;
        for (const auto& buffered : QMAnalytics::shared().eventBuffer()) {
            if (buffered.event == "onboarding_tab_viewed")
                tabs.append(buffered.properties->value("tab_name").toString());
        }
        return tabs.join(", ").toStdString();
    };
    model.nextStep();
    auto* view = qobject_cast<OnboardingHowItWorksView*>(controller->hostingController().view()->stepView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tabEvents(), "") << "entering the step";
    view->tabs->segment(1)->click();
    // The second click chooses the tab already shown and must add nothing.
    view->tabs->segment(1)->click();
    EXPECT_EQ(tabEvents(), "Customize");
    view->tabs->segment(0)->click();
    // From the first tab, two Nexts go through Customize to Control, which adds two names to the
    // two from the segments.
    EXPECT_TRUE(model.nextHowItWorksTab());
    EXPECT_TRUE(model.nextHowItWorksTab());
    EXPECT_EQ(tabEvents(), "Customize, Track Apps, Customize, Control");
    EXPECT_FALSE(model.nextHowItWorksTab());
    model.nextStep();
    // Leaving the step puts the tab back to the first, and that change must not be recorded.
    EXPECT_EQ(model.howItWorksTab(), HowItWorksTab::trackApps);
    model.previousStep();
    // Already on the first tab, so Back has no tab to go to and the step itself changes.
    EXPECT_FALSE(model.previousHowItWorksTab());
    model.previousStep();
    EXPECT_EQ(tabEvents(), "Customize, Track Apps, Customize, Control")
        << "Next from Control, coming back and Back from Track Apps change no tab a user viewed";
    // The fixture does not restore the shared time scale, so the test does.
    TimeScale::setFactor(1);
}
