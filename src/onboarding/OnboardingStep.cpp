/*
 * Names the setup steps and the How It Works tabs, and finds a step's neighbours by its place in
 * OnboardingSteps::all. Positions are used rather than arithmetic on the raw values, because those
 * skip 9. The order of that array is therefore the order of setup.
 */
#include "onboarding/OnboardingStep.h"

#include <algorithm>

namespace OnboardingSteps {

QString title(OnboardingStep step) {
    switch (step) {
    case OnboardingStep::intro:
        return QStringLiteral("Welcome");
    case OnboardingStep::howItWorks:
        return QStringLiteral("How It Works");
    case OnboardingStep::permissions:
        return QStringLiteral("Permissions");
    case OnboardingStep::appSelection:
        return QStringLiteral("Select Apps");
    case OnboardingStep::clock:
        return QStringLiteral("Clock");
    case OnboardingStep::layout:
        return QStringLiteral("Layout");
    case OnboardingStep::transparency:
        return QStringLiteral("Transparency");
    case OnboardingStep::shortcuts:
        return QStringLiteral("Shortcuts");
    case OnboardingStep::privacy:
        return QStringLiteral("Privacy");
    case OnboardingStep::finish:
        return QStringLiteral("Finish");
    }
    // Reached only by a value outside the enum, which gets an empty name.
    return {};
}

// Searches the list instead of casting, so a stored number that is no step gives none: 10 gives
// finish, while 9 or -1 gives nullopt.
std::optional<OnboardingStep> fromRawValue(long long raw) {
    const auto found = std::find_if(
        all.begin(), all.end(), [raw](OnboardingStep step) { return static_cast<long long>(step) == raw; });
    if (found == all.end()) return std::nullopt;
    return *found;
}

std::optional<OnboardingStep> next(OnboardingStep step) {
    const auto at = std::find(all.begin(), all.end(), step);
    // The first test has to come first, since at + 1 may not be formed from the end. From privacy
    // (8) the result is finish (10); from finish it is none.
    if (at == all.end() || at + 1 == all.end()) return std::nullopt;
    return *(at + 1);
}

std::optional<OnboardingStep> previous(OnboardingStep step) {
    const auto at = std::find(all.begin(), all.end(), step);
    if (at == all.end() || at == all.begin()) return std::nullopt;
    return *(at - 1);
}

} // namespace OnboardingSteps

QString howItWorksTabTitle(HowItWorksTab tab) {
    switch (tab) {
    case HowItWorksTab::trackApps:
        return QStringLiteral("Track Apps");
    case HowItWorksTab::customize:
        return QStringLiteral("Customize");
    case HowItWorksTab::control:
        return QStringLiteral("Control");
    }
    return {};
}
