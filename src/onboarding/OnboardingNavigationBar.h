#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

class OnboardingViewModel;

// Back at the leading end; Next, or Get Started on the last step, at the trailing end. No key is bound to
// the buttons, so Return and Escape do not press them; a focused button is pressed with Space.
class OnboardingNavigationBar : public QWidget {
    Q_OBJECT
public:
    OnboardingNavigationBar(OnboardingViewModel& viewModel, std::function<void()> onComplete,
                            QWidget* parent = nullptr);

    QPushButton* backButton;
    QPushButton* nextButton;
    QPushButton* getStartedButton;

private:
    void refresh();
    // On How It Works the tab moves first; the step moves only when the tab cannot.
    void navigate(bool (OnboardingViewModel::*tabMove)(), void (OnboardingViewModel::*stepMove)());

    OnboardingViewModel& viewModel;
    std::function<void()> onComplete;
};
