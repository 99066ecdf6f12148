#include "services/FeedbackServiceConfig.h"

#include "services/ServiceConfig.h"

#include <QProcessEnvironment>

FeedbackServiceConfig FeedbackServiceConfig::fromSettingsAndEnvironment() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return {ServiceConfig::servicesHost(),
            ServiceConfig::mailApiHost(),
            ServiceConfig::recipientEmail(),
            ServiceConfig::senderEmail(),
            ServiceConfig::replyToFallback(),
            environment.value(QStringLiteral("MAILJET_API_KEY")),
            environment.value(QStringLiteral("MAILJET_SECRET_KEY"))};
}
