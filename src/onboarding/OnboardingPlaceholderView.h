#pragma once

#include "onboarding/OnboardingStepView.h"

class QLabel;

// Stands for a step whose own view is not there yet: the step's title.
class OnboardingPlaceholderView : public OnboardingStepView {
    Q_OBJECT
public:
    OnboardingPlaceholderView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    QLabel* title;
};
