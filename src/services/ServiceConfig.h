#pragma once

#include <QString>
#include <QUrl>

// Where the maker's services are, read from Quillmere.conf each time; each key's default is the value
// the build was configured with, empty unless a packager set it.
class ServiceConfig {
public:
    // Base address of the feedback and deletion service ("services/host").
    static QString servicesHost();
    // The e-mail relay, used for feedback only when no service host is set.
    static QString mailApiHost();
    static QString recipientEmail();
    static QString senderEmail();
    static QString replyToFallback();
    // Shown in the feedback form's introduction.
    static QString supportEmail();
    // Web pages a user opens ("links/supportURL", "links/privacyPolicyURL"): the address when it is
    // usable by the rule of WebAddress::pageURL, else an empty one, whose controls are hidden.
    static QUrl supportURL();
    static QUrl privacyPolicyURL();

    // The release and build of the running program, given by the application at start.
    struct AppVersion {
        QString shortVersion;
        QString bundleVersion;
    };
    static void setAppVersion(AppVersion version);
    static const AppVersion& appVersion();
    // The analytics client's identity of this installation; empty when there is none.
    static QString analyticsDistinctIdentifier();
};
