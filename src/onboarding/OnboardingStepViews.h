#pragma once

class OnboardingStepView;
class OnboardingViewModel;
class QWidget;

// A fresh view of the view model's current step.
OnboardingStepView* makeStepView(OnboardingViewModel& viewModel, QWidget* parent);
