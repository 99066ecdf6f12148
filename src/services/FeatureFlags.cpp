/*
 * Passes each question to the shared analytics backend and keeps no answer, so results can change
 * between calls.
 */
#include "services/FeatureFlags.h"

#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"

bool FeatureFlags::timerFeatureOn() {
    return QMAnalytics::shared().backend().isFlagEnabled(FeatureFlag::timerFeature);
}

bool FeatureFlags::outlineStylePresetsOn() {
    return QMAnalytics::shared().backend().isFlagEnabled(FeatureFlag::outlineStylePresets);
}
