#pragma once

#include "onboarding/OnboardingStep.h"

#include <QVariantAnimation>
#include <QWidget>

// One dot per setup step; the dots up to the current step are in the accent colour. A dot that changes
// fades to its new colour.
class OnboardingProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingProgressBar(QWidget* parent = nullptr);

    void setCurrentStep(OnboardingStep step);
    OnboardingStep currentStep() const { return step; }
    // How many dots are lit.
    int litDots() const;
    // The colour the dot is drawn in now, part of the way through its fade.
    QColor dotColour(int index) const;
    QVariantAnimation& fade() { return fading; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingStep step = OnboardingStep::intro;
    // The dots lit before the current change of step.
    int previouslyLit = 1;
    QVariantAnimation fading;
};
