#pragma once

#include "onboarding/OnboardingStep.h"

#include <QWidget>

// One dot per setup step; the dots up to the current step are in the accent colour.
class OnboardingProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingProgressBar(QWidget* parent = nullptr);

    void setCurrentStep(OnboardingStep step);
    OnboardingStep currentStep() const { return step; }
    // How many dots are lit.
    int litDots() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingStep step = OnboardingStep::intro;
};
