#pragma once

#include "onboarding/OnboardingEnvironment.h"
#include "ui/WindowPlacement.h"
#include "windows/PresentedWindows.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <memory>

class OnboardingHostingController;

// The first-time setup window: sized to the step on screen, closed by Get Started or, after a question,
// by its close button. Every close ends with onClosed.
class OnboardingWindowControllerImpl : public OnboardingWindowController {
public:
    static constexpr int width = 700;
    static constexpr int minimumHeight = 700;
    static constexpr int maximumHeight = 1200;

    OnboardingWindowControllerImpl(OnboardingEnvironment environment, std::function<void()> onClosed);
    ~OnboardingWindowControllerImpl() override;

    // The factory that the application shell calls for each showing of setup.
    static std::unique_ptr<OnboardingWindowController> instantiate(std::function<void()> onClosed);

    QWidget* window() override { return windowWidget.get(); }
    OnboardingHostingController& hostingController() { return *hosting; }

    // Moves the bottom edge to the height (clamped to 700...1200); the top edge stays, or comes back to
    // where it stood once a taller step no longer needs it moved up.
    void setContentHeight(double height);
    // Marks setup completed, forgets a stored step and closes the window without asking.
    void finishOnboarding();
    // Asked when the user closes the window: whether it may close.
    bool confirmClose();
    // Run for every close.
    void windowWillClose();

    bool isClosingProgrammatically = false;

    // A height the window can take: NaN gives the minimum.
    static int clampedHeight(double height);

private:
    void resizeKeepingTop(int height);
    void fitCurrentStep();

    std::unique_ptr<QWidget> windowWidget;
    std::unique_ptr<OnboardingHostingController> hosting;
    std::function<void()> onClosed;
    QVariantAnimation heightAnimation;
    WindowPlacement placement;
};
