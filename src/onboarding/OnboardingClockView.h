#pragma once

#include "onboarding/OnboardingStepView.h"

class ClockFormatMenu;
class ClockPreviewText;
class ColorWell;
class FontOptionMenu;
class FormRow;
class QCheckBox;

// Whether a clock stands beside the pointer, in which format, font and colours, over a sample of it. The
// choices stay in the view model until setup completes; the sample uses the clock size and outline that
// setup loaded.
class OnboardingClockView : public OnboardingStepView {
    Q_OBJECT
public:
    // The centred column of the switch and the four settings: the label column, then the widest control,
    // the 160-point font menu, with room for its longer family names.
    static constexpr int controlColumnWidth = 320, formatMenuWidth = 100, fontMenuWidth = 160;

    OnboardingClockView(OnboardingViewModel& viewModel, QWidget* parent = nullptr);

    QCheckBox* enableClock;
    ClockPreviewText* sample;
    ClockFormatMenu* formatMenu;
    FontOptionMenu* fontMenu;
    ColorWell* textColorWell;
    ColorWell* glowColorWell;

private:
    void mirror();

    QList<FormRow*> settingsRows;
};
