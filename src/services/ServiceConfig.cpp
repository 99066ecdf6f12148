/*
 * Looks up service addresses by key, each with a default set at build time, and holds the
 * program's version for others to read. Addresses are fetched anew on each call, so an edited
 * value needs no reload here, while the version lives in one static that setAppVersion replaces.
 */
#include "services/ServiceConfig.h"

#include "platform/common/UserDefaults.h"
#include "platform/common/WebAddress.h"
#include "services/QMAnalytics.h"
#include "services/ServiceDefaults.h"

namespace {
QString setting(const char* key, const char* fallback) {
    // Trimming makes a value of blanks count as empty, which callers treat as not set.
    return UserDefaults::value(QString::fromLatin1(key), QString::fromUtf8(fallback)).toString().trimmed();
}

// Made on first use; until setAppVersion runs both strings are empty.
ServiceConfig::AppVersion& storedVersion() {
    static ServiceConfig::AppVersion version;
    return version;
}
} // namespace

QString ServiceConfig::servicesHost() {
    return setting("services/host", QUILLMERE_DEFAULT_SERVICES_HOST);
}

QString ServiceConfig::mailApiHost() {
    return setting("feedback/mailApiHost", QUILLMERE_DEFAULT_MAIL_API_HOST);
}

QString ServiceConfig::recipientEmail() {
    return setting("feedback/recipientEmail", QUILLMERE_DEFAULT_RECIPIENT_EMAIL);
}

QString ServiceConfig::senderEmail() {
    return setting("feedback/senderEmail", QUILLMERE_DEFAULT_SENDER_EMAIL);
}

QString ServiceConfig::replyToFallback() {
    return setting("feedback/replyToFallback", QUILLMERE_DEFAULT_REPLY_TO_FALLBACK);
}

QString ServiceConfig::supportEmail() {
    return setting("feedback/supportEmail", QUILLMERE_DEFAULT_SUPPORT_EMAIL);
}

QUrl ServiceConfig::supportURL() {
    return WebAddress::pageURL(setting("links/supportURL", QUILLMERE_DEFAULT_SUPPORT_URL));
}

QUrl ServiceConfig::privacyPolicyURL() {
    return WebAddress::pageURL(setting("links/privacyPolicyURL", QUILLMERE_DEFAULT_PRIVACY_POLICY_URL));
}

void ServiceConfig::setAppVersion(AppVersion version) {
    storedVersion() = std::move(version);
}

// Hands out a reference to the static itself, so a later setAppVersion shows through it.
const ServiceConfig::AppVersion& ServiceConfig::appVersion() {
    return storedVersion();
}

QString ServiceConfig::analyticsDistinctIdentifier() {
    // The first call may create the shared analytics object and, with it, the shared AppConfig.
    return QMAnalytics::shared().backend().distinctIdentifier();
}
