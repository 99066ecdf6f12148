#include "onboarding/OnboardingPlaceholderView.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"

#include <QVBoxLayout>

OnboardingPlaceholderView::OnboardingPlaceholderView(OnboardingViewModel& viewModel, QWidget* parent)
    : OnboardingStepView(viewModel, parent)
    , title(makeStepTitle(OnboardingSteps::title(viewModel.currentStep()), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title);
    column->addStretch(1);
    if (viewModel.currentStep() != OnboardingStep::howItWorks) return;
    const auto showTab = [this](HowItWorksTab tab) {
        title->setText(howItWorksTabTitle(tab));
        title->setAccessibleName(title->text());
    };
    showTab(viewModel.howItWorksTab());
    connect(&viewModel, &OnboardingViewModel::howItWorksTabChanged, this, showTab);
}
