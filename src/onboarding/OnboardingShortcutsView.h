#pragma once

#include "onboarding/OnboardingStepView.h"

#include <array>

class OnboardingShortcutItem;

// The three shortcuts that matter most, each with the General pane's recorder and refusal warning: a
// combination recorded here is stored and registered at once, so it works while setup is still open.
class OnboardingShortcutsView : public OnboardingStepView {
    Q_OBJECT
public:
    // forPreview: rows that only say "Click to record".
    OnboardingShortcutsView(OnboardingViewModel& viewModel, QWidget* parent = nullptr,
                            bool forPreview = false);

    std::array<OnboardingShortcutItem*, 3> rows{};
};
