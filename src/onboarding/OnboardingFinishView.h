#pragma once

#include <QWidget>

class OnboardingViewModel;
class QCheckBox;

// The last step: setup is done, Quillmere lives in the menu bar, and whether it starts at login.
class OnboardingFinishView : public QWidget {
    Q_OBJECT
public:
    OnboardingFinishView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    QCheckBox* launchAtStartup;
};
