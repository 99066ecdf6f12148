#include "services/FeedbackError.h"

QString FeedbackError::userMessage() const {
    switch (kind) {
    case Kind::serverError:
        return QStringLiteral("The server returned an error (code %1). Please try again later.")
            .arg(statusCode);
    case Kind::networkError:
        return QStringLiteral(
            "Unable to connect to the feedback server. Please check your internet connection and try again.");
    case Kind::invalidResponse:
        break;
    }
    return QStringLiteral("Received an invalid response from the server. Please try again.");
}
