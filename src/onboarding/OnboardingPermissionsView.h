#pragma once

#include "onboarding/OnboardingStepView.h"

class OnboardingPermissionRow;
class QPushButton;

// Shows whether the two permissions Quillmere needs are granted and where to grant them. It asks the
// system for nothing: the rows follow the view model's regular check.
class OnboardingPermissionsView : public OnboardingStepView {
    Q_OBJECT
public:
    OnboardingPermissionsView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    OnboardingPermissionRow* accessibilityRow;
    OnboardingPermissionRow* inputMonitoringRow;
    QPushButton* helpLink;

private:
    void refresh();
};
