#include "onboarding/OnboardingStepView.h"

OnboardingStepView::OnboardingStepView(OnboardingViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel(viewModel) {}
