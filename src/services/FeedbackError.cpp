#include "services/FeedbackError.h"

#include "services/ServiceConfig.h"

QString FeedbackError::userMessage() const {
    switch (kind) {
    case Kind::serverError:
        return QStringLiteral("The server returned an error (code %1). Please try again later.")
            .arg(statusCode);
    case Kind::networkError:
        return QStringLiteral(
            "Unable to connect to the feedback server. Please check your internet connection and try again.");
    case Kind::notConfigured: {
        const QString plain = QStringLiteral(
            "This build of Quillmere has no feedback service, so feedback cannot be sent from here.");
        const QString support = ServiceConfig::supportEmail();
        return support.isEmpty() ? plain
                                 : plain + QStringLiteral(" Please write to %1 instead.").arg(support);
    }
    case Kind::refusedAddress:
        return QStringLiteral("The feedback service's address cannot be used: it must start with https:// "
                              "(or be http to this computer). Nothing was sent.");
    case Kind::invalidResponse:
        break;
    }
    return QStringLiteral("Received an invalid response from the server. Please try again.");
}
