#pragma once

#include <QString>
#include <array>
#include <optional>

// The steps of first-time setup. The raw values are what the settings file stores to resume a step,
// so they are fixed; there is no step 9.
enum class OnboardingStep {
    intro = 0,
    howItWorks = 1,
    permissions = 2,
    appSelection = 3,
    clock = 4,
    layout = 5,
    transparency = 6,
    shortcuts = 7,
    privacy = 8,
    finish = 10
};

namespace OnboardingSteps {
inline constexpr std::array all{OnboardingStep::intro,        OnboardingStep::howItWorks,
                                OnboardingStep::permissions,  OnboardingStep::appSelection,
                                OnboardingStep::clock,        OnboardingStep::layout,
                                OnboardingStep::transparency, OnboardingStep::shortcuts,
                                OnboardingStep::privacy,      OnboardingStep::finish};

// The step's name in the analytics events.
QString title(OnboardingStep step);
std::optional<OnboardingStep> fromRawValue(long long raw);
// The neighbours in step order; none past either end.
std::optional<OnboardingStep> next(OnboardingStep step);
std::optional<OnboardingStep> previous(OnboardingStep step);
} // namespace OnboardingSteps

// The three tabs of the How It Works step, in order.
enum class HowItWorksTab { trackApps, customize, control };

QString howItWorksTabTitle(HowItWorksTab tab);
