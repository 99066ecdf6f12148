#pragma once

#include "onboarding/OnboardingStepView.h"

class LinkButton;
class QLabel;

// The first step: the logo and a greeting, and below them a note that leads to the support web page.
// Without a support page the note is not shown.
class OnboardingIntroView : public OnboardingStepView {
    Q_OBJECT
public:
    explicit OnboardingIntroView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    QLabel* logo;
    QLabel* greeting;
    QWidget* helpNote;
    LinkButton* supportLink;
};
