/*
 * Carries out the timer submenu's choices by passing them to TimerCreator or to the custom input
 * window. The functions that take action data check it before acting, so data of the wrong kind
 * changes nothing. Starting from a preset and restarting also report the start with its source.
 */
#include "app/TimerCommands.h"

#include "services/AnalyticsEvents.h"
#include "services/FeatureFlags.h"
#include "services/QMAnalytics.h"
#include "timers/FloatingTimerInputController.h"
#include "timers/TimerCreator.h"

#include <cmath>

namespace {
void recordStart(qint64 seconds, const QString& source) {
    QMAnalytics::shared().capture(
        AnalyticsEvent::timerStarted,
        QVariantMap{{AnalyticsProperty::durationSeconds, seconds}, {AnalyticsProperty::source, source}});
}
} // namespace

std::optional<qint64> TimerCommands::wholeSeconds(double seconds) {
    // NaN has to be caught by isfinite, because it passes the size comparison. The limit lies just
    // under the largest qint64, about 9.22e18, as converting a double beyond that is undefined. So
    // 90.9 gives 90, -1.5 gives -1 and 9.2e18 gives none.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18) return std::nullopt;
    return qint64(std::trunc(seconds));
}

void TimerCommands::startPresetTimer(const QVariant& data) {
    if (!FeatureFlags::timerFeatureOn()) return;
    const qint64 seconds = data.toLongLong();
    // Data that is not a number converts to 0 and is stopped here too.
    if (seconds < 1) return;
    TimerCreator::shared().createTimer(std::nullopt, double(seconds));
    recordStart(seconds, AnalyticsValue::timerSourcePreset);
}

void TimerCommands::timerCustomAction() {
    if (!FeatureFlags::timerFeatureOn()) return;
    FloatingTimerInputController::shared().toggle();
}

void TimerCommands::cancelAllTimers() {
    if (!FeatureFlags::timerFeatureOn()) return;
    TimerCreator::shared().cancelAllTimers();
}

void TimerCommands::clearCompleted() {
    if (!FeatureFlags::timerFeatureOn()) return;
    TimerCreator::shared().clearCompleted();
}

void TimerCommands::restartTimer(const QVariant& data) {
    if (!FeatureFlags::timerFeatureOn() || data.typeId() != QMetaType::QVariantMap) return;
    const QVariantMap map = data.toMap();
    const QVariant duration = map.value(QStringLiteral("duration"));
    if (duration.typeId() != QMetaType::Double) return;
    const QVariant id = map.value(QStringLiteral("id"));
    // The old entry goes before the new one is created, so a restart replaces it. Without a text
    // id nothing is removed and the new timer is simply added.
    if (id.typeId() == QMetaType::QString) TimerCreator::shared().removeTimer(id.toString());
    TimerCreator::shared().createTimer(std::nullopt, duration.toDouble());
    // A duration that has no whole-second form is reported as 0.
    recordStart(wholeSeconds(duration.toDouble()).value_or(0), AnalyticsValue::timerSourceRestart);
}

void TimerCommands::removeTimer(const QVariant& data) {
    if (!FeatureFlags::timerFeatureOn() || data.typeId() != QMetaType::QString) return;
    TimerCreator::shared().removeTimer(data.toString());
}
