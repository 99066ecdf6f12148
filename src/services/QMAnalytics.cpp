#include "services/QMAnalytics.h"

#include "platform/UserDefaults.h"

QMAnalytics& QMAnalytics::shared() {
    static QMAnalytics analytics;
    return analytics;
}

bool QMAnalytics::isRemoteFlagOn(const QString& flag) const {
    return UserDefaults::value(QStringLiteral("analytics/flagOverrides/") + flag, false).toBool();
}

void QMAnalytics::capture(const QString& event, const QVariantMap& properties) {
    // No analytics service is configured in this build: nothing leaves the machine.
    Q_UNUSED(event);
    Q_UNUSED(properties);
}

void QMAnalytics::trackAction(const QString& event, bool isShortcut, bool isDismissal,
                              bool dismissedByDistance, bool dismissedByClick) {
    capture(event, {{"action_is_hotkey", isShortcut},
                    {"action_is_dismissal", isDismissal},
                    {"dismiss_type_mouse_distance", dismissedByDistance},
                    {"dismiss_type_mouse_click", dismissedByClick}});
}

void QMAnalytics::trackAppLaunch(bool runAtStartup, bool accessibility, bool inputMonitoring,
                                 bool screenRecording) {
    capture(QStringLiteral("app_launch"), {{"run_at_startup_enabled", runAtStartup},
                                           {"accessibility_enabled", accessibility},
                                           {"input_monitoring_enabled", inputMonitoring},
                                           {"screen_recording_enabled", screenRecording}});
}
