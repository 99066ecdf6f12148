#pragma once

#include <QString>

// Why a data-deletion request was refused or failed, with the text shown for it.
class DataDeletionError {
public:
    // redirectRefused: the service sent the request on to where it may not go; answerTooLarge: its answer
    // passed the size limit.
    enum class Kind {
        networkError,
        serverError,
        rateLimited,
        invalidResponse,
        noUserIdentifier,
        redirectRefused,
        answerTooLarge
    };

    static DataDeletionError networkError(QString transportError) {
        return {Kind::networkError, 0, std::move(transportError)};
    }
    static DataDeletionError serverError(int statusCode) { return {Kind::serverError, statusCode, {}}; }
    static DataDeletionError rateLimited(int minutesRemaining) {
        return {Kind::rateLimited, minutesRemaining, {}};
    }
    static DataDeletionError invalidResponse() { return {Kind::invalidResponse, 0, {}}; }
    static DataDeletionError noUserIdentifier() { return {Kind::noUserIdentifier, 0, {}}; }
    static DataDeletionError redirectRefused() { return {Kind::redirectRefused, 0, {}}; }
    static DataDeletionError answerTooLarge() { return {Kind::answerTooLarge, 0, {}}; }

    Kind kind;
    // The HTTP status of serverError, the minutes of rateLimited.
    int number;
    // The transport's own description, kept for the log; never shown.
    QString transportError;

    QString errorDescription() const;
};
