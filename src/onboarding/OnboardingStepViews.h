#pragma once

class OnboardingViewModel;
class QWidget;

// A fresh view of the view model's current step.
QWidget* makeStepView(OnboardingViewModel& viewModel, QWidget* parent);
