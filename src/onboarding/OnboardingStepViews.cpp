#include "onboarding/OnboardingStepViews.h"

#include "onboarding/OnboardingAppSelectionView.h"
#include "onboarding/OnboardingClockView.h"
#include "onboarding/OnboardingFinishView.h"
#include "onboarding/OnboardingIntroView.h"
#include "onboarding/OnboardingLayoutView.h"
#include "onboarding/OnboardingPermissionsView.h"
#include "onboarding/OnboardingPlaceholderView.h"
#include "onboarding/OnboardingPrivacyView.h"
#include "onboarding/OnboardingShortcutsView.h"
#include "onboarding/OnboardingTransparencyView.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/howitworks/OnboardingHowItWorksView.h"

#include <map>

namespace {

using Factory = OnboardingStepView* (*)(OnboardingViewModel&, QWidget*);

template <class View> OnboardingStepView* make(OnboardingViewModel& viewModel, QWidget* parent) {
    return new View(viewModel, parent);
}

// One line a step.
const std::map<OnboardingStep, Factory> stepViews{
    {OnboardingStep::intro, make<OnboardingIntroView>},
    {OnboardingStep::howItWorks, make<OnboardingHowItWorksView>},
    {OnboardingStep::permissions, make<OnboardingPermissionsView>},
    {OnboardingStep::appSelection, make<OnboardingAppSelectionView>},
    {OnboardingStep::clock, make<OnboardingClockView>},
    {OnboardingStep::layout, make<OnboardingLayoutView>},
    {OnboardingStep::transparency, make<OnboardingTransparencyView>},
    {OnboardingStep::shortcuts, make<OnboardingShortcutsView>},
    {OnboardingStep::privacy, make<OnboardingPrivacyView>},
    {OnboardingStep::finish, make<OnboardingFinishView>},
};

} // namespace

OnboardingStepView* makeStepView(OnboardingViewModel& viewModel, QWidget* parent) {
    const auto found = stepViews.find(viewModel.currentStep());
    const Factory factory = found == stepViews.end() ? make<OnboardingPlaceholderView> : found->second;
    return factory(viewModel, parent);
}
