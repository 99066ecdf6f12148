/*
 * Turns the kind of a failed deletion request into the sentence shown to the user, putting in the
 * number where the kind carries one. The transport's own error text is left out of it.
 */
#include "services/DataDeletionError.h"

QString DataDeletionError::errorDescription() const {
    switch (kind) {
    case Kind::networkError:
        return QStringLiteral("Unable to connect. Check your internet connection.");
    case Kind::serverError:
        return QStringLiteral("Server error (code %1). Please try again later.").arg(number);
    case Kind::rateLimited:
        // The second argument supplies the plural ending: 1 gives "1 minute", 5 gives "5 minutes".
        return QStringLiteral("Please wait %1 minute%2 before requesting again.")
            .arg(number)
            .arg(number == 1 ? QString() : QStringLiteral("s"));
    case Kind::invalidResponse:
        return QStringLiteral("Invalid response from server. Please try again.");
    case Kind::redirectRefused:
        return QStringLiteral(
            "The deletion server redirected the request, and Quillmere does not follow such a "
            "redirect, so nothing was delivered. The service may have moved: check its "
            "address in Quillmere.conf.");
    case Kind::answerTooLarge:
        return QStringLiteral(
            "The deletion server answered with more than a reply may hold, so Quillmere cannot "
            "tell whether your request arrived. The address in Quillmere.conf may not be the "
            "deletion service's: check it before asking again.");
    // Leaves the switch for the return below it, which also gives the function a result for a
    // value outside the enum.
    case Kind::noUserIdentifier:
        break;
    }
    return QStringLiteral("No user data found to delete.");
}
