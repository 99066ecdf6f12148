#pragma once

#include "onboarding/OnboardingEnvironment.h"

#include <QPointer>
#include <memory>

class OnboardingContainerView;
class OnboardingViewModel;
class OnboardingWindowControllerImpl;
class QWidget;

// Owns the one setup state and the container that shows it, and hands the container's completion and
// height changes to the window's controller while both still exist.
class OnboardingHostingController {
public:
    OnboardingHostingController(OnboardingEnvironment environment, QWidget* parent);
    ~OnboardingHostingController();

    OnboardingViewModel& viewModel() { return *model; }
    OnboardingContainerView* view() const;

    OnboardingWindowControllerImpl* windowController = nullptr;

private:
    std::unique_ptr<OnboardingViewModel> model;
    QPointer<OnboardingContainerView> container;
};
