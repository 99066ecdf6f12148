/*
 * Turns the kind of a failed feedback send into the sentence the form shows. Where trying again is
 * unlikely to help, as with no service, a refused redirect or an oversized answer, the support
 * address is added if one is set.
 */
#include "services/FeedbackError.h"

#include "services/ServiceConfig.h"

namespace {
// The support address as somewhere else to turn, when one is set.
QString orWriteToSupport() {
    // The added sentence brings its own leading space, so an empty address leaves the message
    // before it unchanged, with no trailing gap.
    const QString support = ServiceConfig::supportEmail();
    return support.isEmpty() ? QString() : QStringLiteral(" Please write to %1 instead.").arg(support);
}
} // namespace

QString FeedbackError::userMessage() const {
    switch (kind) {
    case Kind::serverError:
        // The status code appears only in this text; the other kinds carry 0 and do not show it.
        return QStringLiteral("The server returned an error (code %1). Please try again later.")
            .arg(statusCode);
    case Kind::networkError:
        return QStringLiteral(
            "Unable to connect to the feedback server. Please check your internet connection and try again.");
    case Kind::notConfigured:
        return QStringLiteral(
                   "This build of Quillmere has no feedback service, so feedback cannot be sent from here.") +
               orWriteToSupport();
    case Kind::refusedAddress:
        return QStringLiteral("The feedback service's address cannot be used: it must start with https:// "
                              "(or be http to this computer). Nothing was sent.");
    case Kind::redirectRefused:
        return QStringLiteral(
                   "The feedback server redirected your message, and Quillmere does not follow such "
                   "a redirect, so nothing was delivered. The service may have moved: check its "
                   "address in Quillmere.conf.") +
               orWriteToSupport();
    case Kind::answerTooLarge:
        return QStringLiteral(
                   "The feedback server answered with more than a reply may hold, so Quillmere cannot "
                   "tell whether your message arrived. The address in Quillmere.conf may not be the "
                   "feedback service's: check it before sending again.") +
               orWriteToSupport();
    // Shares the return after the switch, which also covers a value outside the enum.
    case Kind::invalidResponse:
        break;
    }
    return QStringLiteral("Received an invalid response from the server. Please try again.");
}
