/*
 * Collects the delivery settings into one plain value and tells whether they suffice to send.
 */
#include "services/FeedbackServiceConfig.h"

#include "services/ServiceConfig.h"

#include <QProcessEnvironment>

FeedbackServiceConfig FeedbackServiceConfig::fromSettingsAndEnvironment() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Filled by position: the order must follow the field declarations, and two swapped strings
    // would still compile.
    return {ServiceConfig::servicesHost(),
            ServiceConfig::mailApiHost(),
            ServiceConfig::recipientEmail(),
            ServiceConfig::senderEmail(),
            ServiceConfig::replyToFallback(),
            environment.value(QStringLiteral("MAILJET_API_KEY")),
            environment.value(QStringLiteral("MAILJET_SECRET_KEY"))};
}

bool FeedbackServiceConfig::hasRoad() const {
    if (!servicesHost.isEmpty()) return true;
    // The reply fallback is not required, so a missing one does not close the road.
    for (const QString* part :
         {&mailApiHost, &recipientEmail, &senderEmail, &mailjetAPIKey, &mailjetSecretKey})
        if (part->isEmpty()) return false;
    return true;
}
