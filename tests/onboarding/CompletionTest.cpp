/*
 * Checks how first-time setup ends: what is written to the settings, what happens to the start-up
 * entry and what the window does. A test puts its starting settings in place with
 * FakeDesktop::store before it builds a model or a window controller, because both begin from what
 * is stored, and reads the outcome back with FakeDesktop::stored. Where the start-up entry itself
 * matters, the environment's login functions are swapped for LoginItem's or for a probe.
 */
#include "common/EventLoopWait.h"
#include "common/SmallFileSystem.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeScreens.h"
#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingHostingController.h"
#include "onboarding/OnboardingNavigationBar.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/OnboardingWindowControllerImpl.h"
#include "platform/common/LoginItem.h"
#include "settings/AppConfig.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SetupCompletion : public ::testing::Test {
protected:
    std::unique_ptr<OnboardingViewModel> make() {
        return std::make_unique<OnboardingViewModel>(desktop.environment());
    }
    std::unique_ptr<OnboardingWindowControllerImpl> window() {
        auto made =
            std::make_unique<OnboardingWindowControllerImpl>(desktop.environment(), [this] { ++closes; });
        made->window()->show();
        return made;
    }
    FakeDesktop desktop;
    int closes = 0;
};

} // namespace

TEST_F(SetupCompletion, GetStartedWithDefaultsStoresTheChoicesAndTheConsent) {
    FakeDesktop::store([](Settings& settings) {
        // 10 is the stored number of the finish step, so the controller opens there without
        // walking the earlier steps.
        settings.lastOnboardingStep = 10;
        settings.shouldReopenOnboarding = false;
        settings.cursorClockSizeOverride = 0.9;
    });
    auto controller = window();
    OnboardingViewModel& model = controller->hostingController().viewModel();
    EXPECT_EQ(model.currentStep(), OnboardingStep::finish);
    // Storing comes from the model's call, which also works without a window; the window's hiding
    // and the single close callback are checked after both calls.
    model.completeOnboarding();
    controller->finishOnboarding();

    const Settings stored = FakeDesktop::stored();
    EXPECT_EQ(stored.hasCompletedOnboarding, true);
    // A step left in the settings would make the next model resume there, so completion has to
    // remove it and not just set the completed flag.
    EXPECT_FALSE(stored.lastOnboardingStep.has_value());
    EXPECT_EQ(stored.shouldReopenOnboarding, false) << "an earlier close answer stays";
    ASSERT_TRUE(stored.cursorAppList.has_value()) << "no choice is stored as an empty list, not as none";
    EXPECT_TRUE(stored.cursorAppList->isEmpty());
    EXPECT_TRUE(FakeDesktop::storedXml().contains("<key>cursorAppList</key>"));
    ASSERT_TRUE(stored.privacyConsentDate.has_value());
    EXPECT_EQ(*stored.privacyConsentDate, QStringLiteral("2026-03-01T09:30:00Z"));
    EXPECT_EQ(stored.analyticsOptedIn, true);
    EXPECT_EQ(stored.experimentalFeaturesOptedIn, false);
    EXPECT_EQ(stored.cursorAdditionShowClock, false);
    EXPECT_EQ(stored.clockFormatEnum, QStringLiteral("off")) << "a clock left off keeps its stored format";
    EXPECT_EQ(stored.cursorClockSizeOverride, 0.9) << "the clock size chosen on Layout is not written over";
    EXPECT_EQ(stored.cursorAdditionStillOpacity, 1.0);
    EXPECT_EQ(stored.cursorAdditionsUseMotionOpacity, true);
    // The login function is called once even though the choice was left off, since off also has to
    // remove an entry from an earlier run.
    EXPECT_EQ(desktop.launchAtLoginCalls, QList<bool>{false});
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(controller->isClosingProgrammatically);
}

TEST_F(SetupCompletion, TheChoicesAreStoredAsMade) {
    auto model = make();
    model->toggleApp(app("org.gnome.Nautilus", "Files"));
    model->clockEnabled = true;
    model->clockFormat = ClockFormat::timeLong;
    model->clockFont = ClockFontOption{};
    // Despite its name this value is an opacity: 0 is stored as 0.0 and turns showing while still
    // off, whereas the 1 below is stored as 1.0 and keeps showing while moving on.
    model->stillTransparency = 0;
    model->motionTransparency = 1;
    model->analyticsOptedIn = false;
    model->setLaunchAtStartup(true);
    // Makes the login function report a failure; setup must complete regardless, unlike a failure
    // to store the choices, which keeps setup open.
    desktop.launchAtLoginError = QStringLiteral("read-only folder");
    model->completeOnboarding();

    const Settings stored = FakeDesktop::stored();
    ASSERT_EQ(stored.cursorAppList->size(), 1);
    EXPECT_EQ(stored.cursorAppList->first().bundleID, "org.gnome.Nautilus");
    EXPECT_EQ(stored.cursorAdditionShowClock, true);
    EXPECT_EQ(stored.clockFormatEnum, QStringLiteral("timeLong"));
    EXPECT_EQ(stored.clockFontOptionRaw, QStringLiteral("system"));
    EXPECT_EQ(stored.cursorAdditionShowWhenStill, false);
    EXPECT_EQ(stored.cursorAdditionShowWhenMoving, true);
    EXPECT_EQ(stored.cursorAdditionsDefaultOpacity, 0.0);
    EXPECT_EQ(stored.cursorAdditionsMotionOpacity, 1.0);
    EXPECT_EQ(stored.analyticsOptedIn, false);
    EXPECT_TRUE(stored.privacyConsentDate.has_value()) << "a consent date is stored whatever the choice";
    EXPECT_EQ(stored.hasCompletedOnboarding, true);
    EXPECT_EQ(desktop.launchAtLoginCalls, QList<bool>{true}) << "a failure is only printed";
}

TEST_F(SetupCompletion, EachCloseAnswerIsStoredAndCancelKeepsTheWindow) {
    struct Case {
        QString answer;
        // Empty means Cancel: no answer is stored, the window stays visible and closes stays 0.
        // Either value means the window went away and closes is 1.
        std::optional<bool> reopen;
    };
    for (const Case& c :
         {Case{"Cancel", std::nullopt}, Case{"Yes", true}, Case{"No, Don't Show Again", false}}) {
        FakeDesktop::store([](Settings& settings) {
            settings.shouldReopenOnboarding.reset();
            settings.hasCompletedOnboarding = false;
        });
        closes = 0;
        auto controller = window();
        controller->hostingController().viewModel().setCurrentStep(OnboardingStep::permissions);
        // The answer is set up first because close() itself raises the question, and the checks
        // follow directly after it.
        answerCloseQuestion(c.answer);
        controller->window()->close();
        const Settings stored = FakeDesktop::stored();
        EXPECT_EQ(stored.shouldReopenOnboarding, c.reopen) << c.answer.toStdString();
        EXPECT_EQ(stored.hasCompletedOnboarding, false);
        EXPECT_EQ(controller->window()->isVisible(), !c.reopen.has_value());
        EXPECT_EQ(closes, c.reopen.has_value() ? 1 : 0);
        EXPECT_EQ(controller->hostingController().viewModel().currentStep(), OnboardingStep::permissions);
    }
}

TEST_F(SetupCompletion, TheWindowFollowsTheStepHeightWithItsTopEdgeFixed) {
    // Room for the tallest window.
    FakeScreens screens({{QRect(0, 0, 2560, 1600), QRect(0, 0, 2560, 1600), nullptr}});
    auto controller = window();
    QWidget* shown = controller->window();
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("First Time Setup"));
    EXPECT_EQ(shown->size(), QSize(700, 700));
    const int top = shown->geometry().top();
    // Heights are held between 700 and 1200: 1500 comes down to 1200, 400 goes up to 700, and NaN,
    // which fails every ordering comparison, also ends at 700.
    for (const auto& [asked, height] :
         {std::pair{745.0, 745}, {1500.0, 1200}, {400.0, 700}, {std::nan(""), 700}}) {
        controller->setContentHeight(asked);
        // The height is awaited, not read at once. The copy in the capture is there because a
        // structured binding cannot be captured directly before C++20.
        EXPECT_TRUE(waitUntil([&, height = height] { return shown->height() == height; })) << asked;
        EXPECT_EQ(shown->geometry().top(), top);
        EXPECT_EQ(shown->width(), 700);
    }
    controller->hostingController().viewModel().setCurrentStep(OnboardingStep::transparency);
    EXPECT_TRUE(waitUntil([&] { return shown->height() == 850; }));
}

// A taller step moves the window up to stay on screen; a shorter one brings it back to where it stood,
// or to where the user has put it meanwhile.
TEST_F(SetupCompletion, AWindowMovedUpForATallStepComesBackWhenItShrinks) {
    FakeScreens screens({{QRect(0, 0, 1440, 900), QRect(0, 30, 1440, 870), nullptr}});
    auto controller = window();
    QWidget* shown = controller->window();
    // pos() includes the title bar and frame while height() does not, so the frame's share is
    // needed to work out where the bottom edge lies.
    const int decoration = shown->frameGeometry().height() - shown->height();
    shown->move(300, 150);
    const auto resizedTo = [&](double height) {
        controller->setContentHeight(height);
        return waitUntil([&] { return shown->height() == int(height); });
    };
    // From y 150 a height of 850 would reach 1000, past the screen's 900, so the window has to
    // rise; with no decoration it lands at 50.
    ASSERT_TRUE(resizedTo(850));
    EXPECT_EQ(shown->pos().y(), 900 - 850 - decoration) << "moved up to keep its bottom on screen";
    ASSERT_TRUE(resizedTo(700));
    EXPECT_EQ(shown->pos(), QPoint(300, 150)) << "back where it was";
    ASSERT_TRUE(resizedTo(850));
    // This move happens while the window is tall and still fits, since 40 + 850 is 890 without
    // decoration, so it replaces the remembered place instead of being undone by the shrink.
    shown->move(280, 40);
    ASSERT_TRUE(resizedTo(700));
    EXPECT_EQ(shown->pos(), QPoint(280, 40)) << "where the user put it";
}

TEST_F(SetupCompletion, AResumedTallStepOpensAtItsOwnHeight) {
    FakeDesktop::store([](Settings& settings) { settings.lastOnboardingStep = 5; });
    // Step 5 is Layout, which asks for 822.5 at this pointer size; the window takes whole pixels
    // and so becomes 823. The height is read at once because the window has to open with it, not
    // grow to it.
    desktop.pointerSize = 2.5;
    auto controller = window();
    EXPECT_EQ(controller->window()->height(), 823);
}

TEST_F(SetupCompletion, GetStartedCreatesAndRemovesTheStartUpEntry) {
    OnboardingEnvironment real = desktop.environment();
    real.launchAtLoginEnabled = LoginItem::isEnabled;
    real.setLaunchAtLogin = [](bool on) { return on ? LoginItem::enable() : LoginItem::disable(); };
    OnboardingViewModel first(real);
    EXPECT_FALSE(first.launchAtStartup());
    first.setLaunchAtStartup(true);
    first.completeOnboarding();
    EXPECT_TRUE(LoginItem::isEnabled());
    // A new model is needed to show that the switch starts from the entry on disk, not from the
    // first model's memory.
    OnboardingViewModel second(real);
    EXPECT_TRUE(second.launchAtStartup());
    second.setLaunchAtStartup(false);
    second.completeOnboarding();
    EXPECT_FALSE(LoginItem::isEnabled());
}

TEST_F(SetupCompletion, TheStartUpEntryIsCreatedAndRemoved) {
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_EQ(LoginItem::enable(), std::nullopt);
    EXPECT_TRUE(LoginItem::isEnabled());
    QFile entry(desktop.env.configHome() + "/autostart/quillmere.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        entry.readAll().contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\""));
    EXPECT_EQ(LoginItem::disable(), std::nullopt);
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_EQ(LoginItem::disable(), std::nullopt) << "removing what is not there is no failure";
}

TEST_F(SetupCompletion, SetupIsMarkedCompleteOnlyOnceTheStartUpEntryIsWritten) {
    // A kill between the two writes must leave setup to be offered again, not done without its entry.
    std::optional<bool> completedAtTheEntry;
    OnboardingEnvironment environment = desktop.environment();
    environment.setLaunchAtLogin = [&](bool) {
        // Records what is stored at the very moment the entry is asked for. A missing flag counts
        // as false, and the optional stays empty if this is never called, so the check for false
        // also proves that the call took place.
        completedAtTheEntry = FakeDesktop::stored().hasCompletedOnboarding.value_or(false);
        return std::optional<QString>();
    };
    OnboardingViewModel model(environment);
    model.setLaunchAtStartup(true);
    model.completeOnboarding();
    EXPECT_EQ(completedAtTheEntry, false);
    EXPECT_EQ(FakeDesktop::stored().hasCompletedOnboarding, true);
    EXPECT_TRUE(FakeDesktop::stored().privacyConsentDate.has_value()) << "the choices went first";
}

TEST_F(SetupCompletion, AFullDiskLeavesSetupToBeFinishedAgainAndSaysSo) {
    // Declared first and so destroyed last, after the controller and the open entry file that use
    // this folder.
    const SmallFileSystem disk(desktop.env.configHome());
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    FakeDesktop::store([](Settings& settings) {
        settings.hasCompletedOnboarding = false;
        settings.lastOnboardingStep = 10;
    });
    // An entry has to exist beforehand: a rewrite that empties the file before it fails would then
    // show as a difference from entryBefore.
    ASSERT_EQ(LoginItem::enable(), std::nullopt);
    QFile entry(desktop.env.configHome() + "/autostart/quillmere.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray entryBefore = entry.readAll();
    entry.close();
    OnboardingEnvironment real = desktop.environment();
    real.launchAtLoginEnabled = LoginItem::isEnabled;
    real.setLaunchAtLogin = [](bool on) { return on ? LoginItem::enable() : LoginItem::disable(); };
    OnboardingWindowControllerImpl controller(real, [this] { ++closes; });
    controller.window()->show();
    ASSERT_EQ(controller.hostingController().viewModel().currentStep(), OnboardingStep::finish);
    disk.fill();

    controller.hostingController().view()->navigationBar->getStartedButton->click();
    // The box is looked up right after the click, so it has to be opened without a nested event
    // loop; a blocking one would keep click() from returning.
    QMessageBox* alert = controller.window()->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr) << "the user is told";
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), "Your choices could not be saved.");
    EXPECT_TRUE(controller.window()->isVisible()) << "setup stays open, to be finished again";
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(FakeDesktop::stored().hasCompletedOnboarding, false);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), entryBefore) << "the start-up entry is not emptied";
    alert->close();
}
