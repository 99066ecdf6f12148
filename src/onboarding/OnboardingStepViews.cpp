/*
 * Turns the view model's current step into the widget that shows it. makeStepView reads the step
 * when called and builds a new view on each call, so what lasts between visits has to be in the
 * view model. Every view gets that same view model and the given parent, which owns it under Qt's
 * rules.
 */
#include "onboarding/OnboardingStepViews.h"

#include "onboarding/OnboardingAppSelectionView.h"
#include "onboarding/OnboardingClockView.h"
#include "onboarding/OnboardingFinishView.h"
#include "onboarding/OnboardingIntroView.h"
#include "onboarding/OnboardingLayoutView.h"
#include "onboarding/OnboardingPermissionsView.h"
#include "onboarding/OnboardingPrivacyView.h"
#include "onboarding/OnboardingShortcutsView.h"
#include "onboarding/OnboardingTransparencyView.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/howitworks/OnboardingHowItWorksView.h"

#include <QtGlobal>

OnboardingStepView* makeStepView(OnboardingViewModel& viewModel, QWidget* parent) {
    // One case a step; a step without a view is a compile-time warning here.
    switch (viewModel.currentStep()) {
    case OnboardingStep::intro:
        return new OnboardingIntroView(viewModel, parent);
    case OnboardingStep::howItWorks:
        return new OnboardingHowItWorksView(viewModel, parent);
    case OnboardingStep::permissions:
        return new OnboardingPermissionsView(viewModel, parent);
    case OnboardingStep::appSelection:
        return new OnboardingAppSelectionView(viewModel, parent);
    case OnboardingStep::clock:
        return new OnboardingClockView(viewModel, parent);
    case OnboardingStep::layout:
        return new OnboardingLayoutView(viewModel, parent);
    case OnboardingStep::transparency:
        return new OnboardingTransparencyView(viewModel, parent);
    case OnboardingStep::shortcuts:
        return new OnboardingShortcutsView(viewModel, parent);
    case OnboardingStep::privacy:
        return new OnboardingPrivacyView(viewModel, parent);
    case OnboardingStep::finish:
        return new OnboardingFinishView(viewModel, parent);
    }
    // Reached only if the step held a value outside the enum, such as 9, which
    // OnboardingSteps::fromRawValue turns away. A default case would silence the warning about a
    // missing step.
    Q_UNREACHABLE();
    return nullptr;
}
