#pragma once

#include <QWidget>

class OnboardingPermissionRow;
class OnboardingViewModel;
class QPushButton;

// Shows whether the two permissions Quillmere needs are granted and where to grant them. It asks the
// system for nothing: the rows follow the view model's regular check.
class OnboardingPermissionsView : public QWidget {
    Q_OBJECT
public:
    OnboardingPermissionsView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    OnboardingPermissionRow* accessibilityRow;
    OnboardingPermissionRow* inputMonitoringRow;
    QPushButton* helpLink;

private:
    void refresh();
    OnboardingViewModel& viewModel;
};
