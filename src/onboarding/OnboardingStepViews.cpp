#include "onboarding/OnboardingStepViews.h"

#include "onboarding/OnboardingAppSelectionView.h"
#include "onboarding/OnboardingFinishView.h"
#include "onboarding/OnboardingPermissionsView.h"
#include "onboarding/OnboardingPlaceholderView.h"
#include "onboarding/OnboardingViewModel.h"

QWidget* makeStepView(OnboardingViewModel& viewModel, QWidget* parent) {
    switch (viewModel.currentStep()) {
    case OnboardingStep::permissions:
        return new OnboardingPermissionsView(viewModel, parent);
    case OnboardingStep::appSelection:
        return new OnboardingAppSelectionView(viewModel, parent);
    case OnboardingStep::finish:
        return new OnboardingFinishView(viewModel, parent);
    default:
        return new OnboardingPlaceholderView(viewModel, parent);
    }
}
