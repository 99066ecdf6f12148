/*
 * Joins the setup state, its container and the window controller. The callbacks look up
 * windowController when they run, so it may be set after construction; while it is null,
 * completion and height changes are dropped.
 */
#include "onboarding/OnboardingHostingController.h"

#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/OnboardingWindowControllerImpl.h"

OnboardingHostingController::OnboardingHostingController(OnboardingEnvironment environment, QWidget* parent)
    : model(std::make_unique<OnboardingViewModel>(std::move(environment)))
    , container(new OnboardingContainerView(*model, parent)) {
    container->onComplete = [this] {
        if (windowController) windowController->finishOnboarding();
    };
    container->onHeightChange = [this](double height) {
        if (windowController) windowController->setContentHeight(height);
    };
}

// A parent widget may already have destroyed the container; the QPointer is then null and the
// delete does nothing.
OnboardingHostingController::~OnboardingHostingController() {
    // The container observes the view model, so it goes first.
    delete container.data();
}

OnboardingContainerView* OnboardingHostingController::view() const {
    return container;
}
