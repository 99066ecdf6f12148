/*
 * Fetches a release feed, picks its highest version and compares that with the running one.
 * checkForUpdates() settles the address first, then sends the request; a 2xx body goes through
 * evaluateFeed(), which needs no network, and other outcomes become a message. Every outcome
 * reaches the caller as a Result through the done callback, which runs before checkForUpdates()
 * returns when the address is missing or refused.
 */
#include "platform/common/Updater.h"

#include "platform/common/Http.h"
#include "platform/common/UserDefaults.h"
#include "platform/common/WebAddress.h"

#include <QNetworkAccessManager>
#include <QVersionNumber>
#include <QXmlStreamReader>

namespace {
constexpr std::chrono::milliseconds idleTimeout{15000};

void failed(const std::function<void(const Updater::Result&)>& done, const QString& message) {
    done({Updater::Result::Kind::failed, {}, {}, message});
}

struct Release {
    QString version;
    QUrl link;
};

// Reads the version and download address of every <item>: the enclosure's attributes, or child
// elements of the same names.
QList<Release> releasesIn(const QByteArray& feed, QString* error) {
    QList<Release> releases;
    QXmlStreamReader xml(feed);
    Release current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.qualifiedName();
            if (name == QLatin1String("item")) {
                inItem = true;
                // Starts empty, so an item lacking a version or link does not inherit the previous
                // item's.
                current = {};
            } else if (inItem && name == QLatin1String("enclosure")) {
                const auto attributes = xml.attributes();
                // Attributes only fill a version that no child element has given yet, the short
                // version string before the plain one.
                if (current.version.isEmpty())
                    current.version =
                        attributes.value(QLatin1String("sparkle:shortVersionString")).toString();
                if (current.version.isEmpty())
                    current.version = attributes.value(QLatin1String("sparkle:version")).toString();
                current.link = QUrl(attributes.value(QLatin1String("url")).toString());
            } else if (inItem && (name == QLatin1String("sparkle:shortVersionString") ||
                                  (name == QLatin1String("sparkle:version") && current.version.isEmpty()))) {
                // The short version string replaces whatever was found, the plain version only
                // fills a gap: with 412 as sparkle:version and 2.1 as the short string, the item
                // ends as 2.1 in either order.
                current.version = xml.readElementText().trimmed();
            } else if (inItem && name == QLatin1String("link") && current.link.isEmpty()) {
                current.link = QUrl(xml.readElementText().trimmed());
            }
        } else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("item")) {
            inItem = false;
            // An item without a version cannot be compared and is dropped; one without a link is
            // kept.
            if (!current.version.isEmpty()) releases.append(current);
        }
    }
    // Releases read before the error are still returned, so the caller has to look at the error
    // first.
    if (xml.hasError()) *error = xml.errorString();
    return releases;
}
} // namespace

Updater::Updater(QString currentVersion, QObject* parent)
    : QObject(parent)
    , currentVersion(std::move(currentVersion))
    , network(Http::newNetwork()) {}

Updater::~Updater() {
    delete network.data();
}

QString Updater::configuredFeed() {
    return UserDefaults::value(QStringLiteral("updates/feedURL")).toString().trimmed();
}

QUrl Updater::feedURL() {
    const QUrl url(configuredFeed());
    // An invalid URL stands for both no address and a refused one; checkForUpdates() tells them
    // apart by asking configuredFeed() first.
    return isAcceptableFeed(url) ? url : QUrl();
}

bool Updater::isAcceptableFeed(const QUrl& url) {
    return WebAddress::isSecureOrLoopback(url);
}

Updater::Result Updater::evaluateFeed(const QByteArray& feed, const QString& currentVersion) {
    QString error;
    const QList<Release> releases = releasesIn(feed, &error);
    if (!error.isEmpty())
        return {Result::Kind::failed, {}, {}, QStringLiteral("The update feed is not readable: ") + error};
    if (releases.isEmpty())
        return {Result::Kind::failed, {}, {}, QStringLiteral("The update feed names no release.")};
    const Release* newest = &releases.first();
    for (const Release& release : releases) {
        // Compared number by number, so 1.10 beats 1.9, and the feed's order does not matter. Text
        // after the numbers is ignored: 2.1-beta counts as 2.1. Of equal versions the first listed
        // stays.
        if (QVersionNumber::fromString(release.version) > QVersionNumber::fromString(newest->version))
            newest = &release;
    }
    const bool newer =
        QVersionNumber::fromString(newest->version) > QVersionNumber::fromString(currentVersion);
    // The link is opened for the user, so only an address a feed itself could come from is passed on.
    const QUrl link = isAcceptableFeed(newest->link) ? newest->link : QUrl();
    // The version is filled in even when it is not newer, and an available release may come with
    // an empty link.
    return {newer ? Result::Kind::available : Result::Kind::upToDate, newest->version, link, {}};
}

void Updater::checkForUpdates(std::function<void(const Result&)> done) {
    if (configuredFeed().isEmpty()) {
        done({Result::Kind::notConfigured, {}, {}, {}});
        return;
    }
    const QUrl url = feedURL();
    // A set address that is refused is the user's to correct, not the same as having none.
    if (!url.isValid())
        return failed(done, QStringLiteral("The update feed's address cannot be used: it must start with "
                                           "https:// (or be http to this computer)."));
    Http::Request request;
    request.url = url;
    request.idleTimeout = idleTimeout;
    request.deadline = checkDeadline;
    request.maximumAnswerBytes = maximumFeedBytes;
    request.keepBody = true;
    // Copied for the callback, so the message names the limit this request was given.
    const std::chrono::milliseconds deadline = checkDeadline;
    Http::send(
        request,
        [this, done = std::move(done), deadline](const Http::Answer& answer) {
            switch (answer.kind) {
            case Http::Answer::Kind::status:
                if (answer.status >= 200 && answer.status < 300)
                    return done(evaluateFeed(answer.body, currentVersion));
                return failed(done,
                              QStringLiteral("The update feed answered with status %1.").arg(answer.status));
            case Http::Answer::Kind::tooLarge:
                return failed(
                    done, QStringLiteral("The update feed is larger than %1 bytes.").arg(maximumFeedBytes));
            case Http::Answer::Kind::deadlinePassed:
                // Dividing by 1000.0 keeps fractions: 1500 ms reads as 1.5 seconds.
                return failed(done, QStringLiteral("The update check did not finish within %1 seconds.")
                                        .arg(deadline.count() / 1000.0));
            case Http::Answer::Kind::refusedRedirect:
                // One answer kind covers two refusals: if the target itself would be acceptable,
                // the number of redirects was the reason.
                if (isAcceptableFeed(answer.refusedTarget))
                    return failed(done, QStringLiteral("The update feed redirected too many times."));
                return failed(
                    done, QStringLiteral("The update feed redirected to an address that is not allowed: %1")
                              .arg(answer.refusedTarget.toDisplayString()));
            case Http::Answer::Kind::transportFailure:
            case Http::Answer::Kind::notHttp:
                break;
            }
            // Reached only by the two kinds that break out of the switch; the others have
            // returned.
            failed(done,
                   answer.error.isEmpty() ? QStringLiteral("The update feed did not answer.") : answer.error);
        },
        network);
}
