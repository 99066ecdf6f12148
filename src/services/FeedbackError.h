#pragma once

#include <QString>

// Why a feedback send failed, with the text the form shows for it.
class FeedbackError {
public:
    // notConfigured: this build names no feedback service and no complete e-mail relay; refusedAddress: it
    // names one whose address is refused (not https), so nothing was sent. redirectRefused: the service
    // sent the message on to where it may not go; answerTooLarge: its answer passed the size limit.
    enum class Kind {
        serverError,
        networkError,
        invalidResponse,
        notConfigured,
        refusedAddress,
        redirectRefused,
        answerTooLarge
    };

    static FeedbackError serverError(int statusCode) { return {Kind::serverError, statusCode}; }
    static FeedbackError networkError() { return {Kind::networkError, 0}; }
    static FeedbackError invalidResponse() { return {Kind::invalidResponse, 0}; }
    static FeedbackError notConfigured() { return {Kind::notConfigured, 0}; }
    static FeedbackError refusedAddress() { return {Kind::refusedAddress, 0}; }
    static FeedbackError redirectRefused() { return {Kind::redirectRefused, 0}; }
    static FeedbackError answerTooLarge() { return {Kind::answerTooLarge, 0}; }

    Kind kind;
    int statusCode;

    QString userMessage() const;
    bool operator==(const FeedbackError&) const = default;
};
