#pragma once

#include "onboarding/OnboardingStepView.h"

class QCheckBox;
class QPushButton;

// The choice to share anonymous usage analytics and to preview experimental features, which need the
// analytics: ticking the preview ticks the analytics too, and unticking the analytics unticks the preview.
// The choices stay in the view model until setup completes.
class OnboardingPrivacyView : public OnboardingStepView {
    Q_OBJECT
public:
    OnboardingPrivacyView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    QCheckBox* analyticsBox;
    QCheckBox* experimentalBox;
    QPushButton* privacyPolicyLink;

private:
    QWidget* choice(QCheckBox* box, const QString& explanation);
    void setAnalytics(bool on);
    void setExperimental(bool on);
    void mirror();
};
