/*
 * Builds the row of Back, Next and Get Started buttons and keeps it in step with the view model.
 * Back and Next send their clicks through navigate(), which moves a tab or a step in the view
 * model. The view model's signals then lead to refresh(), the one place that decides which buttons
 * are visible and whether Next is enabled. Get Started leaves the view model alone and runs the
 * completion callback.
 */
#include "onboarding/OnboardingNavigationBar.h"

#include "onboarding/OnboardingViewModel.h"

#include <QHBoxLayout>

namespace {

QPushButton* makeButton(const QString& title, const QString& identifier, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(identifier);
    button->setAccessibleName(title);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Return would then
    // press it.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumSize(96, 32);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

OnboardingNavigationBar::OnboardingNavigationBar(OnboardingViewModel& viewModel,
                                                 std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent)
    , backButton(makeButton(QStringLiteral("Back"), QStringLiteral("onboarding.backButton"), this))
    , nextButton(makeButton(QStringLiteral("Next"), QStringLiteral("onboarding.nextButton"), this))
    , getStartedButton(
          makeButton(QStringLiteral("Get Started"), QStringLiteral("onboarding.getStartedButton"), this))
    , viewModel(viewModel)
    , onComplete(std::move(onComplete)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(backButton);
    // The stretch pushes the other two buttons to the trailing end. They share one place, since
    // refresh() shows exactly one of them at a time.
    row->addStretch(1);
    row->addWidget(nextButton);
    row->addWidget(getStartedButton);
    QFont prominent = nextButton->font();
    prominent.setBold(true);
    nextButton->setFont(prominent);
    getStartedButton->setFont(prominent);

    connect(backButton, &QPushButton::clicked, this, [this] {
        navigate(&OnboardingViewModel::previousHowItWorksTab, &OnboardingViewModel::previousStep);
    });
    connect(nextButton, &QPushButton::clicked, this,
            [this] { navigate(&OnboardingViewModel::nextHowItWorksTab, &OnboardingViewModel::nextStep); });
    // The parameter of the same name has been moved from by now, so the lambda goes through this
    // to reach the member. The callback must not be empty, because calling an empty std::function
    // throws.
    connect(getStartedButton, &QPushButton::clicked, this, [this] { this->onComplete(); });
    connect(&viewModel, &OnboardingViewModel::currentStepChanged, this, &OnboardingNavigationBar::refresh);
    connect(&viewModel, &OnboardingViewModel::permissionsChanged, this, &OnboardingNavigationBar::refresh);
    // The signals report later changes only, so the first state is set here.
    refresh();
}

void OnboardingNavigationBar::refresh() {
    const OnboardingStep step = viewModel.currentStep();
    // A focused button that goes away hands the focus to the trailing one, so the keyboard walk goes on.
    const bool focusLeaves = (backButton->hasFocus() && step == OnboardingStep::intro) ||
                             (nextButton->hasFocus() && step == OnboardingStep::finish) ||
                             (getStartedButton->hasFocus() && step != OnboardingStep::finish);
    // The focus had to be read before this point, because hiding a focused button already takes
    // the focus away from it.
    backButton->setVisible(step != OnboardingStep::intro);
    nextButton->setVisible(step != OnboardingStep::finish);
    getStartedButton->setVisible(step == OnboardingStep::finish);
    nextButton->setEnabled(viewModel.canProceed());
    // This comes last because the receiving button must be visible first. For example, when Next
    // has the focus and the step becomes finish, Next is hidden, Get Started is shown and then
    // takes the focus.
    if (focusLeaves) (step == OnboardingStep::finish ? getStartedButton : nextButton)->setFocus();
}

void OnboardingNavigationBar::navigate(bool (OnboardingViewModel::*tabMove)(),
                                       void (OnboardingViewModel::*stepMove)()) {
    // A true result from tabMove means the tab has moved and the click is used up. On other steps
    // the && stops before tabMove is called, so the step moves directly.
    if (viewModel.currentStep() == OnboardingStep::howItWorks && (viewModel.*tabMove)()) return;
    (viewModel.*stepMove)();
}
