#include "common/EventLoopWait.h"
#include "fakes/FakeDesktop.h"
#include "onboarding/OnboardingAppSelectionView.h"
#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingFinishView.h"
#include "onboarding/OnboardingHostingController.h"
#include "onboarding/OnboardingNavigationBar.h"
#include "onboarding/OnboardingPermissionRow.h"
#include "onboarding/OnboardingPermissionsView.h"
#include "onboarding/OnboardingPlaceholderView.h"
#include "onboarding/OnboardingProgressBar.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/OnboardingWindowControllerImpl.h"
#include "onboarding/SystemSettingsLink.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class SetupWindow : public ::testing::Test {
protected:
    SetupWindow() {
        desktop.installed = {app("org.gnome.Nautilus", "Files"), app("org.mozilla.firefox", "Firefox"),
                             app("org.old", "Notes.app")};
        controller = std::make_unique<OnboardingWindowControllerImpl>(desktop.environment(), [] {});
        controller->window()->show();
    }
    OnboardingViewModel& model() { return controller->hostingController().viewModel(); }
    OnboardingContainerView& container() { return *controller->hostingController().view(); }
    OnboardingNavigationBar& bar() { return *container().navigationBar; }
    template <class View> View* stepView() { return qobject_cast<View*>(container().stepView()); }
    // Waits until a change of step has finished: the step that left is gone and the new one is drawn
    // as it is.
    void settle() {
        EXPECT_TRUE(waitUntil(
            [this] {
                QWidget* step = container().stepView();
                return container().stepContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() ==
                           1 &&
                       step && !step->graphicsEffect();
            },
            10000));
    }

    FakeDesktop desktop;
    std::unique_ptr<OnboardingWindowControllerImpl> controller;
};

} // namespace

TEST_F(SetupWindow, TheBarOffersBackNextAndGetStartedAsTheStepAllows) {
    struct Case {
        OnboardingStep step;
        bool back, next, nextEnabled, getStarted;
        int lit;
    };
    for (const Case& c : {Case{OnboardingStep::intro, false, true, true, false, 1},
                          Case{OnboardingStep::howItWorks, true, true, true, false, 2},
                          Case{OnboardingStep::permissions, true, true, false, false, 3},
                          Case{OnboardingStep::privacy, true, true, true, false, 9},
                          Case{OnboardingStep::finish, true, false, true, true, 10}}) {
        model().setCurrentStep(c.step);
        const std::string name = OnboardingSteps::title(c.step).toStdString();
        EXPECT_EQ(bar().backButton->isVisible(), c.back) << name;
        EXPECT_EQ(bar().nextButton->isVisible(), c.next) << name;
        EXPECT_EQ(bar().nextButton->isEnabled(), c.nextEnabled) << name;
        EXPECT_EQ(bar().getStartedButton->isVisible(), c.getStarted) << name;
        EXPECT_EQ(container().progressBar->litDots(), c.lit) << name;
    }
}

TEST_F(SetupWindow, SpacePressesAFocusedButtonWhileReturnAndEscapeDoNothing) {
    settle();
    bar().nextButton->setFocus();
    QTest::keyClick(bar().nextButton, Qt::Key_Return);
    QTest::keyClick(bar().nextButton, Qt::Key_Escape);
    QTest::keyClick(controller->window(), Qt::Key_Return);
    EXPECT_EQ(model().currentStep(), OnboardingStep::intro);
    QTest::keyClick(bar().nextButton, Qt::Key_Space);
    EXPECT_EQ(model().currentStep(), OnboardingStep::howItWorks);
    EXPECT_TRUE(controller->window()->isVisible());
}

TEST_F(SetupWindow, PlaceholdersShowTheStepTitleAndHowItWorksShowsItsTab) {
    auto title = [this] { return stepView<OnboardingPlaceholderView>()->title->text(); };
    EXPECT_EQ(title(), "Welcome");
    bar().nextButton->click();
    settle();
    EXPECT_EQ(title(), "Track Apps");
    bar().nextButton->click();
    EXPECT_EQ(title(), "Customize");
    bar().backButton->click();
    bar().backButton->click();
    settle();
    EXPECT_EQ(title(), "Welcome");
    EXPECT_EQ(container().stepContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1)
        << "a step that has left is gone";
    for (OnboardingStep step : {OnboardingStep::clock, OnboardingStep::layout, OnboardingStep::transparency,
                                OnboardingStep::shortcuts, OnboardingStep::privacy}) {
        model().setCurrentStep(step);
        EXPECT_EQ(title(), OnboardingSteps::title(step));
    }
}

TEST_F(SetupWindow, PermissionRowsFollowTheGrantsAndEnableOpensTheirHelp) {
    model().setCurrentStep(OnboardingStep::permissions);
    auto* view = stepView<OnboardingPermissionsView>();
    ASSERT_NE(view, nullptr);
    struct Case {
        bool accessibility, input;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
        desktop.accessibility = c.accessibility;
        desktop.inputMonitoring = c.input;
        model().refreshPermissions();
        EXPECT_EQ(view->accessibilityRow->enableButton->isVisibleTo(view), !c.accessibility);
        EXPECT_EQ(view->inputMonitoringRow->enableButton->isVisibleTo(view), !c.input);
        EXPECT_EQ(view->accessibilityRow->state->accessibleName(),
                  c.accessibility ? "Enabled" : "Not Enabled");
        EXPECT_EQ(view->accessibilityRow->badge->text(), "1");
        EXPECT_EQ(view->inputMonitoringRow->badge->text(), "2");
        EXPECT_EQ(bar().nextButton->isEnabled(), c.accessibility && c.input);
    }
    view->accessibilityRow->enableButton->click();
    view->inputMonitoringRow->enableButton->click();
    EXPECT_EQ(desktop.openedURLs,
              (QStringList{SystemSettingsLink::accessibility, SystemSettingsLink::inputMonitoring}));
    EXPECT_FALSE(SystemSettingsLink::helpText(SystemSettingsLink::inputMonitoring).isEmpty());
}

TEST_F(SetupWindow, AppsArePickedSearchedAndRemoved) {
    model().setCurrentStep(OnboardingStep::appSelection);
    auto* view = stepView<OnboardingAppSelectionView>();
    ASSERT_NE(view, nullptr);
    settle();
    EXPECT_EQ(view->selectedCount->text(), "0");
    EXPECT_TRUE(view->emptyState->isVisible());
    ASSERT_EQ(view->allAppsList->count(), 3);
    EXPECT_EQ(view->allAppsList->item(2)->text(), "Notes") << "a bundle's .app is not shown";

    const QRect files = view->allAppsList->visualItemRect(view->allAppsList->item(0));
    QTest::mouseClick(view->allAppsList->viewport(), Qt::LeftButton, {}, files.center());
    EXPECT_EQ(view->selectedCount->text(), "1");
    EXPECT_EQ(view->allAppsList->item(0)->checkState(), Qt::Checked);
    EXPECT_FALSE(view->emptyState->isVisible());

    QTest::keyClicks(view->searchField, "zzz");
    EXPECT_EQ(model().searchText(), "zzz");
    EXPECT_TRUE(view->noMatches->isVisible());
    EXPECT_TRUE(view->clearButton->isVisible());
    view->clearButton->click();
    EXPECT_FALSE(view->noMatches->isVisible());
    EXPECT_FALSE(view->clearButton->isVisible());
    EXPECT_EQ(view->allAppsList->count(), 3);

    view->allAppsList->setFocus();
    view->allAppsList->setCurrentRow(1);
    QTest::keyClick(view->allAppsList, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return model().selectedApps().size() == 2; }))
        << "Space toggles the current app";

    view->selectedList->setFocus();
    view->selectedList->setCurrentRow(0);
    QTest::keyClick(view->selectedList, Qt::Key_Delete);
    ASSERT_EQ(model().selectedApps().size(), 1);
    EXPECT_EQ(model().selectedApps().first().displayName, "Firefox");
    EXPECT_EQ(view->allAppsList->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(SetupWindow, TheStartUpChoiceSurvivesGoingBack) {
    model().setCurrentStep(OnboardingStep::finish);
    stepView<OnboardingFinishView>()->launchAtStartup->click();
    EXPECT_TRUE(model().launchAtStartup());
    EXPECT_TRUE(desktop.launchAtLoginCalls.isEmpty()) << "only Get Started changes the entry";
    model().previousStep();
    model().nextStep();
    EXPECT_TRUE(stepView<OnboardingFinishView>()->launchAtStartup->isChecked());
}

TEST_F(SetupWindow, EveryControlOfEveryStepHasAnAccessibleName) {
    for (OnboardingStep step : OnboardingSteps::all) {
        model().setCurrentStep(step);
        for (QWidget* control : controller->window()->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control) ||
                                   qobject_cast<QLineEdit*>(control) || qobject_cast<QListWidget*>(control);
            if (!isControl) continue;
            EXPECT_FALSE(control->accessibleName().isEmpty())
                << OnboardingSteps::title(step).toStdString() << " " << control->metaObject()->className();
        }
    }
}

// What setup says belongs to this desktop: no menu bar, no other system's permission panes or key
// glyphs, no restarts that cannot happen; the last step says where Quillmere lives, with and without a
// tray.
TEST_F(SetupWindow, EveryStepSpeaksOfThisDesktop) {
    const QStringList foreign{"menu bar",
                              "Accessibility",
                              "Input Monitoring",
                              "macOS",
                              "System Settings",
                              "restart",
                              "Dock",
                              "⌘",
                              "⇧",
                              "⌥"};
    const auto texts = [this] {
        QStringList all;
        for (const QLabel* label : controller->window()->findChildren<QLabel*>())
            all << label->text();
        for (const QWidget* widget : controller->window()->findChildren<QWidget*>())
            all << widget->accessibleName() << widget->accessibleDescription() << widget->toolTip();
        return all;
    };
    for (OnboardingStep step : OnboardingSteps::all) {
        model().setCurrentStep(step);
        settle();
        const QStringList shown = texts();
        for (const QString& word : foreign)
            EXPECT_TRUE(shown.filter(word, Qt::CaseInsensitive).isEmpty())
                << OnboardingSteps::title(step).toStdString() << " says \""
                << shown.filter(word, Qt::CaseInsensitive).join(" / ").toStdString() << "\"";
    }
    for (const QString& link : {SystemSettingsLink::accessibility, SystemSettingsLink::inputMonitoring})
        for (const QString& word : foreign)
            EXPECT_FALSE(SystemSettingsLink::helpText(link).contains(word, Qt::CaseInsensitive))
                << word.toStdString();
    model().setCurrentStep(OnboardingStep::finish);
    const QString finish = texts().join('\n');
    EXPECT_TRUE(finish.contains("system tray")) << "where Quillmere lives";
    EXPECT_TRUE(finish.contains("application menu")) << "the way in without a tray";
}
