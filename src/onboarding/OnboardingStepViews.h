#pragma once

class OnboardingStepView;
class OnboardingViewModel;
class QWidget;

// A fresh view of the view model's current step; a placeholder with the step's title for a step that
// has no view yet.
OnboardingStepView* makeStepView(OnboardingViewModel& viewModel, QWidget* parent);
