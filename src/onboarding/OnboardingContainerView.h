#pragma once

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>
#include <functional>

class OnboardingNavigationBar;
class OnboardingProgressBar;
class OnboardingStepView;
class OnboardingViewModel;

// The setup window's content: progress dots, the view of the current step and the navigation bar.
// It keeps no state of its own; it follows the view model.
class OnboardingContainerView : public QWidget {
    Q_OBJECT
public:
    OnboardingContainerView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    // Run after Get Started has stored the choices; when they could not be stored, the window says so and
    // stays.
    std::function<void()> onComplete;
    // Told each later change of the height the step asks for; not the height it starts with.
    std::function<void(double)> onHeightChange;

    OnboardingProgressBar* progressBar;
    OnboardingNavigationBar* navigationBar;
    QWidget* stepContent;
    QWidget* stepView() const { return current; }

private:
    void completeFlow();
    void showStep();
    QWidget* scrollerAround(OnboardingStepView* step);
    void slideIn(QWidget* incoming, QWidget* outgoing);

    OnboardingViewModel& viewModel;
    QPointer<QWidget> current;
    // What holds the current step and scrolls it when the window is too short for it.
    QPointer<QWidget> currentScroller;
    QPointer<QAbstractAnimation> transition;
};
