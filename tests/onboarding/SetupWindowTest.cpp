/*
 * Runs the whole setup window on a fake desktop and fake screens, and checks how its steps look
 * and behave. The tests change the view model or press the controls, then look at the step the
 * container shows. A change of step makes a new step view, so a pointer to a step has to be
 * fetched again after it. Time scale 0 ends animations at once, but removing the old step and
 * laying out the new one still need the event loop, which settle() runs. Tests that need other
 * applications make a new controller after changing the list.
 */
#include "common/DarkPalette.h"
#include "common/EventLoopWait.h"
#include "common/TextContrast.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeScreens.h"
#include "onboarding/MenuBarScreenCornerMockup.h"
#include "onboarding/OnboardingAppSelectionView.h"
#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingFinishView.h"
#include "onboarding/OnboardingHostingController.h"
#include "onboarding/OnboardingIntroView.h"
#include "onboarding/OnboardingNavigationBar.h"
#include "onboarding/OnboardingPermissionRow.h"
#include "onboarding/OnboardingPermissionsView.h"
#include "onboarding/OnboardingPrivacyView.h"
#include "onboarding/OnboardingProgressBar.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/OnboardingWindowControllerImpl.h"
#include "onboarding/howitworks/CustomizeTabContent.h"
#include "onboarding/howitworks/OnboardingHowItWorksView.h"
#include "onboarding/howitworks/TrackAppsTabContent.h"
#include "platform/common/UserDefaults.h"
#include "prefs/system/PermissionRow.h"
#include "ui/AllAppsList.h"
#include "ui/LinkButton.h"
#include "ui/Look.h"
#include "ui/MonitoredAppsList.h"
#include "ui/PermissionStatus.h"
#include "ui/SegmentedControl.h"
#include "ui/SymbolView.h"
#include "ui/SystemSettingsLink.h"
#include "ui/TimeScale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Owns the window under test. The time scale and the installed applications are set before the
// controller is made, and the destructor puts the time scale back for other tests.
class SetupWindow : public ::testing::Test {
protected:
    SetupWindow() {
        // Step changes and the window's height are over as soon as they are asked for.
        TimeScale::setFactor(0);
        // The third name ends in .app, so the list can show that the ending is taken off.
        desktop.installed = {app("org.gnome.Nautilus", "Files"), app("org.mozilla.firefox", "Firefox"),
                             app("org.old", "Notes.app")};
        controller = std::make_unique<OnboardingWindowControllerImpl>(desktop.environment(), [] {});
        controller->window()->show();
    }
    ~SetupWindow() override { TimeScale::setFactor(1); }
    // These helpers go through the controller on each call, so they also follow a test that
    // replaces it. stepView() gives null when the step shown is of another type, which tests check
    // before using it.
    OnboardingViewModel& model() { return controller->hostingController().viewModel(); }
    OnboardingContainerView& container() { return *controller->hostingController().view(); }
    OnboardingNavigationBar& bar() { return *container().navigationBar; }
    template <class View> View* stepView() { return qobject_cast<View*>(container().stepView()); }
    // Waits until a change of step has finished: the step that left is gone and the new one is drawn
    // as it is.
    void settle() {
        // Two things have to hold: one direct child is left in the content, so the old step has
        // been deleted, and the new one has no graphics effect on it. If that takes longer than 10
        // seconds the check fails, but the test goes on.
        EXPECT_TRUE(waitUntil(
            [this] {
                QWidget* step = container().stepView();
                return container().stepContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() ==
                           1 &&
                       step && !step->graphicsEffect();
            },
            10000));
    }

    // What holds a step's content below its heading: it scrolls when the window is too short for the step.
    QScrollArea* bodyScroller() {
        // Looks at direct children only; otherwise a scroll area deeper in the step could be
        // returned in place of the one around its body.
        return container().stepView()->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Declared before the controller, so the fakes are destroyed after the window that uses them.
    FakeScreens screens{{{QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900), nullptr}}};
    FakeDesktop desktop;
    std::unique_ptr<OnboardingWindowControllerImpl> controller;
};

// The screen's size in Qt's units at the desktop's scale.
QSize scaled(QSize screen, double scale) {
    // toSize() rounds to the nearest whole unit: 1366 x 768 at 1.75 is 780.57 x 438.86 and becomes
    // 781 x 439.
    return (QSizeF(screen) / scale).toSize();
}

// What a label or button says.
QString textOf(const QWidget* part) {
    // Other kinds of widget give an empty string, which callers take to mean that there is no text
    // to check.
    if (const auto* label = qobject_cast<const QLabel*>(part)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(part)) return button->text();
    return {};
}

} // namespace

TEST_F(SetupWindow, TheBarOffersBackNextAndGetStartedAsTheStepAllows) {
    struct Case {
        OnboardingStep step;
        // Next on Permissions is shown but disabled, because nothing has been granted on the fake
        // desktop. The number of lit dots is the step's place, counted from 1 for intro to 10 for
        // finish.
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
    // Return is sent to the focused button and then to the window, as a dialog could take either
    // for a press of its default button; Escape could close it.
    QTest::keyClick(bar().nextButton, Qt::Key_Return);
    QTest::keyClick(bar().nextButton, Qt::Key_Escape);
    QTest::keyClick(controller->window(), Qt::Key_Return);
    EXPECT_EQ(model().currentStep(), OnboardingStep::intro);
    QTest::keyClick(bar().nextButton, Qt::Key_Space);
    EXPECT_EQ(model().currentStep(), OnboardingStep::howItWorks);
    EXPECT_TRUE(controller->window()->isVisible());
}

TEST_F(SetupWindow, NextAndBackWalkTheTabsOfHowItWorksAndAStepThatLeftIsGone) {
    ASSERT_NE(stepView<OnboardingIntroView>(), nullptr);
    bar().nextButton->click();
    settle();
    auto* howItWorks = stepView<OnboardingHowItWorksView>();
    ASSERT_NE(howItWorks, nullptr);
    EXPECT_NE(qobject_cast<TrackAppsTabContent*>(howItWorks->demonstration()), nullptr);
    bar().nextButton->click();
    // No wait is needed here: a change of tab keeps the same step view, so the pointer is still
    // good.
    EXPECT_EQ(howItWorks->tabs->currentIndex(), 1);
    EXPECT_NE(qobject_cast<CustomizeTabContent*>(howItWorks->demonstration()), nullptr);
    // The first Back returns to the first tab and the second leaves the step for Welcome.
    bar().backButton->click();
    bar().backButton->click();
    settle();
    EXPECT_NE(stepView<OnboardingIntroView>(), nullptr);
    EXPECT_EQ(container().stepContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1)
        << "a step that has left is gone";
}

TEST_F(SetupWindow, PermissionRowsFollowTheGrantsAndEnableOpensTheirHelp) {
    model().setCurrentStep(OnboardingStep::permissions);
    auto* view = stepView<OnboardingPermissionsView>();
    ASSERT_NE(view, nullptr);
    struct Case {
        bool accessibility, input;
    };
    // The four pairs grant and take back both permissions, so the rows must follow in either
    // direction. Next needs both: with accessibility alone or input alone it stays disabled.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
        desktop.accessibility = c.accessibility;
        desktop.inputMonitoring = c.input;
        // Setting the fake's flags changes nothing on screen by itself; the model takes them over
        // here.
        model().refreshPermissions();
        EXPECT_EQ(view->accessibilityRow->enableButton->isVisibleTo(view), !c.accessibility);
        EXPECT_EQ(view->inputMonitoringRow->enableButton->isVisibleTo(view), !c.input);
        EXPECT_EQ(view->accessibilityRow->state->accessibleName(),
                  c.accessibility ? "Enabled" : "Not Enabled");
        EXPECT_EQ(view->accessibilityRow->badge->text(), "1");
        EXPECT_EQ(view->inputMonitoringRow->badge->text(), "2");
        EXPECT_EQ(bar().nextButton->isEnabled(), c.accessibility && c.input);
    }
    // After the last pair the accessibility button is shown and the input one hidden. click()
    // works on a hidden button that is enabled, so both can be pressed.
    view->accessibilityRow->enableButton->click();
    view->inputMonitoringRow->enableButton->click();
    EXPECT_EQ(desktop.openedURLs,
              (QStringList{SystemSettingsLink::accessibility, SystemSettingsLink::inputMonitoring}));
    EXPECT_FALSE(SystemSettingsLink::helpText(SystemSettingsLink::inputMonitoring).isEmpty());
    // Each row wears the symbol the System pane gives its permission: a bell for notifications.
    EXPECT_EQ(view->accessibilityRow->icon->shownSymbol(), PermissionRow::accessibility.symbol);
    EXPECT_EQ(view->inputMonitoringRow->icon->shownSymbol(), PermissionRow::inputMonitoring.symbol);
}

// Limited input is granted, so setup goes on; the row says why and what to do, as the System pane's does.
TEST_F(SetupWindow, InputLimitedOnAWaylandSessionSaysWhyAndLetsSetupGoOn) {
    // The limit comes on top of the grant: all three flags are set, and Next is enabled as with a
    // full grant.
    desktop.accessibility = desktop.inputMonitoring = desktop.inputLimited = true;
    model().refreshPermissions();
    model().setCurrentStep(OnboardingStep::permissions);
    auto* view = stepView<OnboardingPermissionsView>();
    ASSERT_NE(view, nullptr);
    OnboardingPermissionRow* row = view->inputMonitoringRow;
    EXPECT_EQ(row->state->text(), "⚠ Limited");
    EXPECT_EQ(row->state->accessibleName(), "Limited");
    // The text's colour is compared by hue against the background, so a shade adjusted for
    // contrast still counts as orange.
    EXPECT_TRUE(readsInHueOf(row->state->palette().color(QPalette::WindowText), Look::orange(row->palette()),
                             Look::controlBackground(row->palette())));
    EXPECT_TRUE(row->limit->isVisibleTo(view));
    EXPECT_EQ(row->limit->text(), PermissionStatus::limitedInput);
    EXPECT_EQ(row->accessibleDescription(), PermissionStatus::limitedInput);
    EXPECT_FALSE(row->enableButton->isVisibleTo(view));
    EXPECT_FALSE(view->accessibilityRow->limit->isVisibleTo(view));
    EXPECT_EQ(view->accessibilityRow->state->accessibleName(), "Enabled");
    EXPECT_TRUE(bar().nextButton->isEnabled());

    // The limit flag stays set while the grant is taken away. The missing grant has to win, so the
    // row says Not Enabled and hides the limit.
    desktop.inputMonitoring = false;
    model().refreshPermissions();
    EXPECT_EQ(row->state->accessibleName(), "Not Enabled");
    EXPECT_FALSE(row->limit->isVisibleTo(view));
    EXPECT_FALSE(bar().nextButton->isEnabled());
    desktop.inputMonitoring = true;
    desktop.inputLimited = false;
    model().refreshPermissions();
    EXPECT_EQ(row->state->text(), "✔ Enabled");
    EXPECT_FALSE(row->limit->isVisibleTo(view));
    // The description must not keep the old explanation once the limit is gone, or a screen reader
    // would still read it out.
    EXPECT_NE(row->accessibleDescription(), PermissionStatus::limitedInput);
}

// On a desktop font of any size, texts the design sets at one size are drawn at one size: a step's
// paragraph and its check boxes, How It Works' paragraph and its demonstrations'.
TEST_F(SetupWindow, TextsOfOneDesignSizeAreDrawnAtOneSize) {
    // The application's font is shared by the whole process, so it is kept here and set again at
    // the end.
    const QFont before = QApplication::font();
    QFont desktopFont = before;
    desktopFont.setPointSizeF(10);
    QApplication::setFont(desktopFont);
    // Gives the size of the first visible label that begins with the text, or -1 if there is none.
    // Compared with a real font size, -1 fails the check, so a reworded paragraph is noticed.
    const auto labelSize = [this](const QString& start) {
        for (const QLabel* label : container().stepView()->findChildren<QLabel*>())
            if (label->text().startsWith(start) && label->isVisibleTo(container().stepView()))
                return label->font().pointSizeF();
        return -1.0;
    };
    model().setCurrentStep(OnboardingStep::privacy);
    settle();
    auto* privacy = stepView<OnboardingPrivacyView>();
    ASSERT_NE(privacy, nullptr);
    EXPECT_EQ(labelSize("We rely on"), privacy->analyticsBox->font().pointSizeF());
    EXPECT_EQ(labelSize("We rely on"), privacy->experimentalBox->font().pointSizeF());

    model().setCurrentStep(OnboardingStep::howItWorks);
    settle();
    // Needed before the comparison below: if both texts were missing, -1 would equal -1 and the
    // check would pass.
    ASSERT_GT(labelSize("Quillmere is a simple"), 0);
    EXPECT_EQ(labelSize("Quillmere is a simple"), labelSize("When a monitored app"));
    QApplication::setFont(before);
}

// The support page is a setting; a link to a missing or not allowed page is left out, on Welcome and on
// Permissions alike. Each press opens the page again and leaves the step as it is.
TEST_F(SetupWindow, TheHelpLinksAreThereOnlyForAUsableSupportPage) {
    // An empty address and one with plain http leave the links out; the https one shows them.
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"http://example.org/help", false}, {"https://example.org/help", true}};
    for (const auto& [address, usable] : cases) {
        UserDefaults::setValue(QStringLiteral("links/supportURL"), QString::fromLatin1(address));
        // Going to another step and back makes Welcome anew with the address just set. Asking for
        // intro while it is shown would change nothing.
        model().setCurrentStep(OnboardingStep::permissions);
        model().setCurrentStep(OnboardingStep::intro);
        auto* welcome = stepView<OnboardingIntroView>();
        ASSERT_NE(welcome, nullptr);
        EXPECT_EQ(welcome->helpNote->isVisibleTo(welcome), usable) << address;
        // The links are pressed even while hidden, so the list at the end also shows that an
        // unusable page is never opened.
        welcome->supportLink->click();
        welcome->supportLink->click();
        EXPECT_EQ(model().currentStep(), OnboardingStep::intro);
        model().setCurrentStep(OnboardingStep::permissions);
        auto* view = stepView<OnboardingPermissionsView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->helpLink->isVisibleTo(view), usable) << address;
        view->helpLink->click();
    }
    // Two presses on Welcome and one on Permissions in the usable case make three; the other two
    // cases add none.
    EXPECT_EQ(desktop.openedURLs, QStringList(3, "https://example.org/help"));
}

TEST_F(SetupWindow, AppsArePickedSearchedAndRemoved) {
    model().setCurrentStep(OnboardingStep::appSelection);
    auto* view = stepView<OnboardingAppSelectionView>();
    ASSERT_NE(view, nullptr);
    settle();
    const auto row = [](QAbstractItemView* list, int at) { return list->model()->index(at, 0); };
    // Asks the list's model for the tick, as the boxes are painted by the list and are not widgets
    // of their own.
    const auto ticked = [&](int at) {
        return row(view->allAppsList, at).data(Qt::CheckStateRole).value<Qt::CheckState>();
    };
    EXPECT_EQ(view->selectedCount->text(), "0");
    EXPECT_TRUE(view->emptyState->isVisible());
    ASSERT_EQ(view->allAppsList->model()->rowCount(), 3);
    EXPECT_EQ(row(view->allAppsList, 2).data().toString(), "Notes") << "a bundle's .app is not shown";

    const QRect files = view->allAppsList->visualRect(row(view->allAppsList, 0));
    // Mouse events of an item view go to its viewport, and visualRect() gives its rectangle in
    // that widget's coordinates.
    QTest::mouseClick(view->allAppsList->viewport(), Qt::LeftButton, {}, files.center());
    EXPECT_EQ(view->selectedCount->text(), "1");
    EXPECT_EQ(ticked(0), Qt::Checked);
    EXPECT_FALSE(view->emptyState->isVisible());

    QTest::keyClicks(view->searchField, "zzz");
    EXPECT_EQ(model().searchText(), "zzz");
    EXPECT_TRUE(view->noMatches->isVisible());
    EXPECT_TRUE(view->clearButton->isVisible());
    // Clearing the search must bring back all three rows and take away both the note and the clear
    // button.
    view->clearButton->click();
    EXPECT_FALSE(view->noMatches->isVisible());
    EXPECT_FALSE(view->clearButton->isVisible());
    EXPECT_EQ(view->allAppsList->model()->rowCount(), 3);

    view->allAppsList->setFocus();
    // Row 1 is Firefox. Files was chosen by mouse above, so two applications are selected after
    // Space.
    view->allAppsList->setCurrentIndex(row(view->allAppsList, 1));
    QTest::keyClick(view->allAppsList, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return model().selectedApps().size() == 2; }))
        << "Space toggles the current app";

    view->selectedList->setFocus();
    view->selectedList->setCurrentIndex(row(view->selectedList, 0));
    // Row 0 of the chosen applications is Files. Removing it there must also take its tick off in
    // the full list, which the last check looks at.
    QTest::keyClick(view->selectedList, Qt::Key_Delete);
    ASSERT_EQ(model().selectedApps().size(), 1);
    EXPECT_EQ(model().selectedApps().first().displayName, "Firefox");
    EXPECT_EQ(ticked(0), Qt::Unchecked);
}

TEST_F(SetupWindow, TheStartUpChoiceSurvivesGoingBack) {
    model().setCurrentStep(OnboardingStep::finish);
    stepView<OnboardingFinishView>()->launchAtStartup->click();
    EXPECT_TRUE(model().launchAtStartup());
    EXPECT_TRUE(desktop.launchAtLoginCalls.isEmpty()) << "only Get Started changes the entry";
    // Going back and forth replaces the step's view, so the box can be ticked again only if the
    // model kept the choice.
    model().previousStep();
    model().nextStep();
    EXPECT_TRUE(stepView<OnboardingFinishView>()->launchAtStartup->isChecked());
}

TEST_F(SetupWindow, EveryControlOfEveryStepHasAnAccessibleName) {
    for (OnboardingStep step : OnboardingSteps::all) {
        model().setCurrentStep(step);
        // Searches the whole window and not just the step, so the navigation bar's buttons are
        // checked too, in the state they have on that step.
        for (QWidget* control : controller->window()->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control) ||
                                   qobject_cast<QLineEdit*>(control) || qobject_cast<QListWidget*>(control);
            if (!isControl) continue;
            EXPECT_FALSE(control->accessibleName().isEmpty())
                << OnboardingSteps::title(step).toStdString() << " " << control->metaObject()->className();
        }
    }
}

TEST_F(SetupWindow, AStepChangeIsOverWhenItReturnsOnTheTestTimeScale) {
    model().setCurrentStep(OnboardingStep::clock);
    // There is no settle() after this call: the checks below must hold as soon as it returns.
    model().nextStep();
    EXPECT_EQ(model().currentStep(), OnboardingStep::layout);
    EXPECT_EQ(controller->window()->height(), 745) << "the height animation has ended";
    // Counts the visible views, since one that left may still exist until the event loop deletes
    // it.
    int shown = 0;
    for (const QWidget* view : container().stepContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        shown += view->isVisible();
    EXPECT_EQ(shown, 1) << "the steps that left are off the screen";
    EXPECT_EQ(container().stepView()->pos(), QPoint(0, 0));
}

// On a screen shorter than a step the window takes the screen's height: what follows the step's heading
// scrolls, while the heading and the bar's buttons stay in the window. A step that fits shows as it would on
// a larger screen.
TEST_F(SetupWindow, AStepTallerThanTheScreenScrollsBelowItsHeadingWhileBackAndNextStayInTheWindow) {
    // A 24-unit panel at the top leaves 744 of the 768 units for the window, frame included.
    screens.screens = {{QRect(0, 0, 1366, 768), QRect(0, 24, 1366, 744), nullptr}};
    QWidget* window = controller->window();
    const auto placeOf = [&](const QWidget* widget) {
        return QRect(widget->mapTo(window, QPoint()), widget->size());
    };
    const struct {
        OnboardingStep step;
        const char* heading;
        // Layout asks for 745 on a larger screen and gets 744 here; being one unit short must not
        // bring up a scroll bar. Transparency needs more room and has to scroll.
        bool scrolls;
    } cases[] = {{OnboardingStep::layout, "Set your layout", false},
                 {OnboardingStep::transparency, "Visibility and transparency options", true}};
    for (const auto& [step, heading, scrolls] : cases) {
        model().setCurrentStep(step);
        settle();
        EXPECT_EQ(window->frameGeometry().height(), 744) << heading;
        ASSERT_NE(bodyScroller(), nullptr) << heading;
        // This local hides the fixture's bar(), which is why the navigation bar is reached through
        // this-> below.
        QScrollBar* bar = bodyScroller()->verticalScrollBar();
        EXPECT_EQ(bar->isVisible() && bar->maximum() > 0, scrolls) << heading;
        const QLabel* title = nullptr;
        for (const QLabel* label : container().stepView()->findChildren<QLabel*>())
            if (label->text() == heading) title = label;
        ASSERT_NE(title, nullptr) << heading;
        const QRect titleAt = placeOf(title);
        // Scrolls to the very end; the heading has to stay where it was. Where nothing scrolls the
        // maximum is 0 and this moves nothing.
        bar->setValue(bar->maximum());
        EXPECT_EQ(placeOf(title), titleAt) << heading;
        for (const QWidget* shown :
             std::initializer_list<const QWidget*>{title, this->bar().backButton, this->bar().nextButton})
            EXPECT_TRUE(window->rect().contains(placeOf(shown))) << heading;
    }
    model().setCurrentStep(OnboardingStep::shortcuts);
    settle();
    // 700 is less than the 744 available, so the step keeps its full height and shows no bar.
    EXPECT_EQ(window->height(), 700);
    ASSERT_NE(bodyScroller(), nullptr);
    EXPECT_FALSE(bodyScroller()->verticalScrollBar()->isVisible());
}

// On a screen too short for a step, its content narrows by the scroll bar's width, also where the screen's
// scale leaves setup narrower than it asks: nothing is scrolled sideways, and no line or control lies under
// the bar or past the window's edge.
TEST_F(SetupWindow, NoStepScrollsSidewaysOrHidesPartOfItselfUnderTheScrollBar) {
    // The scaled screens come to 781 x 439, 683 x 384 and 640 x 360 units, so both width and
    // height run short.
    for (const QSize screen : {QSize(1366, 768), QSize(1280, 720), scaled({1366, 768}, 1.75),
                               scaled({1024, 576}, 1.5), scaled({1280, 720}, 2)}) {
        screens.screens = {{QRect(QPoint(), screen), QRect(QPoint(), screen), nullptr}};
        for (const OnboardingStep step : OnboardingSteps::all) {
            model().setCurrentStep(step);
            settle();
            const std::string where = QString("%1 at %2x%3")
                                          .arg(OnboardingSteps::title(step))
                                          .arg(screen.width())
                                          .arg(screen.height())
                                          .toStdString();
            // Takes all scroll areas below the content, nested ones included, since a list inside
            // a step may cut off its text as well.
            for (const QScrollArea* scroller : container().stepContent->findChildren<QScrollArea*>()) {
                const QWidget* content = scroller->widget();
                // Maps the point just past the content's last column. QRect::right() names the
                // last column itself, hence the + 1 below: a viewport from 0 that is 600 wide has
                // right() 599, and content 600 wide just fits.
                const int right = content->mapTo(scroller, QPoint(content->width(), 0)).x();
                EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0) << where;
                EXPECT_LE(right, scroller->viewport()->geometry().right() + 1) << where;
                for (const QWidget* part : content->findChildren<QWidget*>()) {
                    // Hidden parts and those without text of their own are passed over; the labels
                    // and buttons inside a container are visited themselves.
                    if (!part->isVisible() || textOf(part).isEmpty()) continue;
                    const int partRight = part->mapTo(scroller, QPoint(part->width(), 0)).x();
                    EXPECT_LE(partRight, scroller->viewport()->geometry().right() + 1)
                        << where << ": " << textOf(part).toStdString();
                }
            }
        }
    }
}

// On a laptop's screen at every scale from 100 to 200 %, no step shows two scroll bars: where even a
// step's least height does not fit, the whole step scrolls, and what would scroll below its heading shows
// whole.
TEST_F(SetupWindow, NoStepShowsTwoScrollBarsAtAnyScale) {
    for (const QSize screen : {QSize(1280, 720), QSize(1366, 768)}) {
        for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            // Each screen is turned into Qt's units first: 1280 x 720 at 1.5 is 853 x 480.
            const QSize units = scaled(screen, scale);
            screens.screens = {{QRect(QPoint(), units), QRect(QPoint(), units), nullptr}};
            for (const OnboardingStep step : OnboardingSteps::all) {
                model().setCurrentStep(step);
                settle();
                // The scrollers take their sizes in the layout's posted events.
                QCoreApplication::processEvents();
                // Handling the first round of events can post further ones, which this second
                // round delivers.
                QCoreApplication::processEvents();
                QStringList bars;
                // A bar counts if it is visible and has somewhere to go. Qt puts a scroll bar in a
                // container widget inside its scroll area, so the area to name in the message is
                // two parents up.
                for (const QScrollBar* bar : container().stepContent->findChildren<QScrollBar*>())
                    if (bar->isVisible() && bar->maximum() > bar->minimum())
                        bars << bar->parentWidget()->parentWidget()->metaObject()->className();
                EXPECT_LE(bars.size(), 1)
                    << OnboardingSteps::title(step).toStdString() << " at " << screen.width() << "x"
                    << screen.height() << " at " << scale << ": " << bars.join(", ").toStdString();
            }
        }
    }
}

TEST_F(SetupWindow, ASearchThatMatchesNothingLeavesTheLayoutAlone) {
    model().setCurrentStep(OnboardingStep::appSelection);
    auto* view = stepView<OnboardingAppSelectionView>();
    ASSERT_NE(view, nullptr);
    // The heading has no member to reach it by, so it is found by its text.
    QLabel* header = nullptr;
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->text() == "ALL APPS") header = label;
    ASSERT_NE(header, nullptr);
    // Places are taken relative to the step's view, so they can be compared before and after the
    // search. A note that took up room of its own would move or shrink the list.
    const auto layout = [&] {
        QList<QRect> places;
        // The search field's box, not only the line in it.
        for (const QWidget* part :
             QList<const QWidget*>{header, view->searchField->parentWidget(), view->allAppsList})
            places << QRect(part->mapTo(view, QPoint()), part->size());
        return places;
    };
    const QList<QRect> before = layout();
    QTest::keyClicks(view->searchField, "zzz");
    ASSERT_TRUE(view->noMatches->isVisible());
    EXPECT_EQ(layout(), before);
    view->clearButton->click();
    EXPECT_EQ(layout(), before);
}

// A list shows its scroll bar only while it has more rows than fit: not for no chosen apps, nor for a
// search that matches nothing.
TEST_F(SetupWindow, AnAppListHasAScrollBarOnlyWhileThereIsSomethingToScroll) {
    // The fixture's controller was made with three applications, so a second one is made after the
    // list is replaced by 60.
    desktop.installed.clear();
    for (int i = 0; i < 60; ++i)
        desktop.installed << app(QString("org.example.App%1").arg(i), QString("App %1").arg(i));
    OnboardingWindowControllerImpl other(desktop.environment(), [] {});
    other.window()->show();
    other.hostingController().viewModel().setCurrentStep(OnboardingStep::appSelection);
    auto* view = qobject_cast<OnboardingAppSelectionView*>(other.hostingController().view()->stepView());
    ASSERT_NE(view, nullptr);
    const auto barShown = [](const QAbstractScrollArea* list) {
        return list->verticalScrollBar()->isVisible();
    };
    // The bar appears once the list has been laid out, so the test waits for it instead of looking
    // once.
    EXPECT_TRUE(waitUntil([&] { return barShown(view->allAppsList); })) << "60 apps";
    EXPECT_FALSE(barShown(view->selectedList)) << "none chosen";
    QTest::keyClicks(view->searchField, "zzz");
    EXPECT_TRUE(waitUntil([&] { return !barShown(view->allAppsList); })) << "no match";
    // The note spans the room the bar left, between the rows' side margins.
    EXPECT_TRUE(waitUntil([&] {
        // The margins take 16 in all: in a viewport 300 wide the note is 284 wide.
        return view->noMatches->width() == view->allAppsList->viewport()->width() - 16;
    })) << view->noMatches->width()
        << " in " << view->allAppsList->viewport()->width();
}

TEST_F(SetupWindow, NamesLoseEveryDotAppLikeTheAppsPane) {
    // The ending is taken out wherever it stands and not just at the end: My.apps.app loses .app
    // twice, and the s between them remains, giving Mys.
    desktop.installed = {app("org.example.Mys", "My.apps.app")};
    OnboardingWindowControllerImpl other(desktop.environment(), [] {});
    OnboardingViewModel& viewModel = other.hostingController().viewModel();
    viewModel.setCurrentStep(OnboardingStep::appSelection);
    // Chosen through the model, so that the name shows in both lists and can be compared in each.
    viewModel.toggleApp(viewModel.allApps().first());
    auto* view = qobject_cast<OnboardingAppSelectionView*>(other.hostingController().view()->stepView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->allAppsList->model()->index(0, 0).data().toString(), "Mys");
    EXPECT_EQ(view->selectedList->model()->index(0, 0).data().toString(), "Mys");
}

TEST_F(SetupWindow, InADarkThemeTheDotsAndTheUntickedBoxesStandOut) {
    // In force until the test ends, and set before the step is made, so the step is built with the
    // dark palette.
    const ScopedDarkPalette dark;
    model().setCurrentStep(OnboardingStep::appSelection);
    auto* view = stepView<OnboardingAppSelectionView>();
    ASSERT_NE(view, nullptr);
    const QImage window = controller->window()->grab().toImage();
    // The difference of the two grey values, from 0 for the same brightness to 255 for black
    // against white.
    const auto contrast = [&window](QPoint at, QPoint ground) {
        return std::abs(qGray(window.pixel(at)) - qGray(window.pixel(ground)));
    };
    OnboardingProgressBar* dots = container().progressBar;
    // The row of dots is centred in a wider widget, so its right end is at (width + hint) / 2; 4
    // in from there and 4 down is the last dot's middle. With a width of 600 and a hint of 200
    // that is x = 396.
    const QPoint lastDot =
        dots->mapTo(controller->window(), QPoint((dots->width() + dots->sizeHint().width()) / 2 - 4, 4));
    // At app selection the last dot is still unlit. The point 12 below it is plain background.
    EXPECT_GE(contrast(lastDot, lastDot + QPoint(0, 12)), 20) << "an unlit dot";

    AllAppsList* list = view->allAppsList;
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const QPoint origin = list->viewport()->mapTo(controller->window(), row.topLeft());
    // Near the row's right end and half way down, away from the box and the name, so it gives the
    // row's own background.
    const QPoint ground = origin + QPoint(row.width() - 4, row.height() / 2);
    // The outline may be a single pixel wide, so the strongest difference in the area counts; an
    // average would lose it.
    int strongest = 0;
    // Left of the name: the box alone.
    for (int x = 0; x < 23; ++x)
        for (int y = 0; y < row.height(); ++y)
            strongest = std::max(strongest, contrast(origin + QPoint(x, y), ground));
    EXPECT_GE(strongest, 60) << "the unticked box of the first row";
}

// An application's name comes from its desktop entry, which anyone may write: it is shown as written.
TEST_F(SetupWindow, AnApplicationsNameIsShownAsPlainText) {
    // A name that Qt would take for rich text if it were left to guess, and would then show as an
    // image in place of the words.
    const QString hostile = QStringLiteral("<img src=\"/dev/zero\">");
    desktop.installed = {app("org.example.hostile", hostile)};
    // The list of applications is read through a new controller, and model() and stepView() follow
    // it.
    controller = std::make_unique<OnboardingWindowControllerImpl>(desktop.environment(), [] {});
    controller->window()->show();
    model().setCurrentStep(OnboardingStep::appSelection);
    auto* view = stepView<OnboardingAppSelectionView>();
    ASSERT_NE(view, nullptr);
    AllAppsList* list = view->allAppsList;
    ASSERT_EQ(list->model()->rowCount(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_EQ(model().selectedApps().size(), 1);
    controller->window()->grab(); // laid out and painted, as on screen
    EXPECT_EQ(view->selectedList->model()->index(0, 0).data().toString(), hostile);
    // A label left at Qt's default, AutoText, decides by the contents whether to read tags, so a
    // label with this name must be set to plain text.
    for (QLabel* label : controller->window()->findChildren<QLabel*>())
        if (label->text().contains("<img")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
}

// What setup says belongs to this desktop: no menu bar, no other system's permission panes or key
// glyphs, no restarts that cannot happen; the last step says where Quillmere lives, with and without a
// tray.
TEST_F(SetupWindow, EveryStepSpeaksOfThisDesktop) {
    // Looked for without regard to case and as parts of words, so restarted or Docked would be
    // found as well.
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
    const QStringList settingsPanes{"General", "Apps", "Design", "Clock", "Timers", "System"};
    // Gathers what is read aloud or shown on hovering besides the labels, since a foreign word can
    // hide in a tooltip or an accessible description.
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
        // A way to a setting names the settings window and one of its panes.
        static const QRegularExpression path(QStringLiteral("(\\w+) > (\\w+)"));
        for (const QString& text : shown)
            for (const QRegularExpressionMatch& way : path.globalMatch(text)) {
                // In a text such as "Settings > Design" the first group is the word before the
                // sign and the second the pane after it; the pane has to be one of the six listed.
                EXPECT_EQ(way.captured(1), "Settings") << text.toStdString();
                EXPECT_TRUE(settingsPanes.contains(way.captured(2))) << text.toStdString();
            }
    }
    // The help texts are not part of a step, so the walk above does not meet them and they are
    // checked here.
    for (const QString& link : {SystemSettingsLink::accessibility, SystemSettingsLink::inputMonitoring})
        for (const QString& word : foreign)
            EXPECT_FALSE(SystemSettingsLink::helpText(link).contains(word, Qt::CaseInsensitive))
                << word.toStdString();
    model().setCurrentStep(OnboardingStep::finish);
    const QString finish = texts().join('\n');
    // Both ways have to be named, because the step cannot count on a tray being there.
    EXPECT_TRUE(finish.contains("system tray")) << "where Quillmere lives";
    EXPECT_TRUE(finish.contains("application menu")) << "the way in without a tray";
}

// The Finish step's picture: the white arrow under the tray icon ends on the blue card, above its bottom
// edge, and nothing is drawn below the card (its frame line straddles the bottom edge).
TEST(FinishPicture, TheArrowStaysInsideTheCard) {
    MenuBarScreenCornerMockup mockup;
    mockup.resize(500, mockup.height());
    // An image with alpha that starts out transparent: a pixel whose alpha is still 0 afterwards
    // was not drawn on.
    QImage image(mockup.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the widget's background, which would fill the image and hide
    // what the picture itself draws.
    mockup.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int card = MenuBarScreenCornerMockup::mockupHeight;
    // Starts one row below the card's edge, because the frame's line covers the row at the edge.
    for (int y = card + 1; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << "drawn below the card at " << x << "," << y;
    const int shaft = qRound(mockup.iconMidX());
    int lowestWhite = -1;
    // Goes down the column under the icon's middle, starting below the bar so that nothing white
    // in the bar counts. The last bright pixel met is the arrow's lowest.
    for (int y = MenuBarScreenCornerMockup::menuBarHeight; y < image.height(); ++y) {
        const QColor c = image.pixelColor(shaft, y);
        if (c.red() > 200 && c.green() > 200 && c.blue() > 200) lowestWhite = y;
    }
    // If no white was found the value is still -1, and this check fails before the next one could
    // pass on it.
    EXPECT_GT(lowestWhite, MenuBarScreenCornerMockup::menuBarHeight) << "the arrow is drawn";
    EXPECT_LT(lowestWhite, card - 4) << "the shaft ends clear of the card's bottom edge";
}
