/*
 * Shows only a step's title, read from the view model once during construction, so a later change
 * of step does not alter the text.
 */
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
}
