#pragma once

#include "onboarding/OnboardingStep.h"
#include "onboarding/OnboardingStepView.h"

#include <QPointer>

class QAbstractAnimation;
class SegmentedControl;

// The second step: what Quillmere does, told by three demonstrations under three tabs. The tab shown is
// the view model's, so the segments and the Back and Next buttons move the same value; each change of
// it while this step is on screen is recorded. Only the shown tab's demonstration exists: it is made
// afresh, and starts over, each time its tab is chosen.
class OnboardingHowItWorksView : public OnboardingStepView {
    Q_OBJECT
public:
    explicit OnboardingHowItWorksView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    SegmentedControl* tabs;
    QWidget* demonstrationArea;
    QWidget* demonstration() const { return current; }
    // Read from the settings when the step is made; the demonstrations draw their outlines with it.
    bool legacyGlowEnabled() const { return legacyGlow; }

private:
    void tabChanged(HowItWorksTab tab);
    QWidget* makeDemonstration(HowItWorksTab tab);

    bool legacyGlow = false;
    QPointer<QWidget> current;
    QPointer<QAbstractAnimation> transition;
};
