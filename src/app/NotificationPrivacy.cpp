/*
 * Redacts notification texts for log lines, unless an environment variable lets them through
 * whole.
 */
#include "app/NotificationPrivacy.h"

namespace {
bool debugSwitchOn() {
    // Read once per process: changing the variable later has no effect.
    static const bool on = qEnvironmentVariable("QUILLMERE_DEBUG_NOTIFICATIONS") == QLatin1String("1");
    return on;
}
} // namespace

QString shownPrivateText(const QString& text) {
    return debugSwitchOn() ? text : QStringLiteral("[redacted]");
}

QString shownNotificationText(const QString& text) {
    if (debugSwitchOn()) return text;
    const qsizetype comma = text.indexOf(QLatin1String(", "));
    return comma < 0 ? text : text.left(comma) + QStringLiteral(" [redacted]");
}
