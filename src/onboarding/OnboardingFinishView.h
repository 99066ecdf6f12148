#pragma once

#include "onboarding/OnboardingStepView.h"

class QCheckBox;
class QLabel;

// The last step: setup is done, Quillmere lives in the menu bar, and whether it starts at login.
class OnboardingFinishView : public OnboardingStepView {
    Q_OBJECT
public:
    OnboardingFinishView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    QCheckBox* launchAtStartup;
    QLabel* checkmark;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
};
