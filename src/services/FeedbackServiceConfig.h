#pragma once

#include <QString>

// How the feedback delivery reaches the maker, fixed when the service is made.
struct FeedbackServiceConfig {
    // Base address of the feedback service; empty sends by e-mail instead.
    QString servicesHost;
    QString mailApiHost;
    QString recipientEmail;
    QString senderEmail;
    QString replyToFallback;
    // The e-mail relay's credentials, only ever from the environment.
    QString mailjetAPIKey;
    QString mailjetSecretKey;

    // A service host, or an e-mail relay with its address, both addresses and both credentials.
    bool hasRoad() const;

    // From Quillmere.conf (with the build's defaults) and the environment of this process.
    static FeedbackServiceConfig fromSettingsAndEnvironment();
};
