/*
 * Fetches the configured release feed, picks its highest version and compares that with the
 * running one. checkForUpdates() takes the address from feedURL(), downloads with limits on time
 * and size, and passes the bytes to evaluateFeed(), which needs no network. Feed address and
 * download link go through the same address check.
 */
#include "platform/Updater.h"

#include "platform/Http.h"
#include "platform/UserDefaults.h"
#include "platform/WebAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVersionNumber>
#include <QXmlStreamReader>

namespace {
// 1 << 20 is 1,048,576 bytes, or 1 MiB.
constexpr qint64 maximumFeedBytes = 1 << 20;
constexpr int timeoutMilliseconds = 15000;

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
                current = {};
            } else if (inItem && name == QLatin1String("enclosure")) {
                const auto attributes = xml.attributes();
                // The short version wins over sparkle:version: an enclosure with "2.1" and "2100"
                // gives "2.1". A version already read from a child element is kept.
                if (current.version.isEmpty())
                    current.version =
                        attributes.value(QLatin1String("sparkle:shortVersionString")).toString();
                if (current.version.isEmpty())
                    current.version = attributes.value(QLatin1String("sparkle:version")).toString();
                // The enclosure's address replaces one taken from an earlier link element, while a
                // later link element is ignored once an address is set.
                current.link = QUrl(attributes.value(QLatin1String("url")).toString());
            } else if (inItem && (name == QLatin1String("sparkle:shortVersionString") ||
                                  (name == QLatin1String("sparkle:version") && current.version.isEmpty()))) {
                current.version = xml.readElementText().trimmed();
            } else if (inItem && name == QLatin1String("link") && current.link.isEmpty()) {
                current.link = QUrl(xml.readElementText().trimmed());
            }
        } else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("item")) {
            inItem = false;
            // An item without a version cannot be compared, so it is left out.
            if (!current.version.isEmpty()) releases.append(current);
        }
    }
    // Set even when some items were read before the fault, so evaluateFeed() rejects a truncated
    // feed as a whole.
    if (xml.hasError()) *error = xml.errorString();
    return releases;
}
} // namespace

Updater::Updater(QString currentVersion, QObject* parent)
    : QObject(parent)
    , currentVersion(std::move(currentVersion))
    , network(new QNetworkAccessManager(this)) {}

Updater::~Updater() = default;

QUrl Updater::feedURL() {
    const QUrl url(UserDefaults::value(QStringLiteral("updates/feedURL")).toString().trimmed());
    // A refused address comes back as an empty URL, the same as none, so checkForUpdates() answers
    // notConfigured in both cases.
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
        // Versions compare number by number, so 1.10 is above 1.9, which a text comparison would
        // reverse. With equal versions the earlier item stays.
        if (QVersionNumber::fromString(release.version) > QVersionNumber::fromString(newest->version))
            newest = &release;
    }
    const bool newer =
        QVersionNumber::fromString(newest->version) > QVersionNumber::fromString(currentVersion);
    // The link is opened for the user, so only an address a feed itself could come from is passed on.
    const QUrl link = isAcceptableFeed(newest->link) ? newest->link : QUrl();
    return {newer ? Result::Kind::available : Result::Kind::upToDate, newest->version, link, {}};
}

void Updater::checkForUpdates(std::function<void(const Result&)> done) {
    const QUrl url = feedURL();
    if (!url.isValid()) {
        // Here the callback runs before checkForUpdates() returns; in the other cases it runs
        // later, from the event loop.
        done({Result::Kind::notConfigured, {}, {}, {}});
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMilliseconds);
    // Under this policy Qt follows a redirect only after the reply is told it is allowed, instead
    // of deciding by itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    Http::guardRedirects(reply);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting also emits finished, with an error set, so an oversized feed reaches the
        // callback as failed.
        if (received > maximumFeedBytes) reply->abort();
    });
    // With this object as context, the callback is dropped if the Updater is destroyed first. The
    // reply is emitting the signal at this point, so it is released with deleteLater rather than
    // deleted.
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done({Result::Kind::failed, {}, {}, reply->errorString()});
            return;
        }
        done(evaluateFeed(reply->read(maximumFeedBytes), currentVersion));
    });
}
