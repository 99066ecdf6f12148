#include "platform/common/Updater.h"

#include "platform/common/UserDefaults.h"
#include "platform/common/WebAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QVersionNumber>
#include <QXmlStreamReader>
#include <memory>

namespace {
constexpr int idleTimeoutMilliseconds = 15000;
// Qt reads no further ahead of the feed than this, so a refused feed is never held in memory.
constexpr qint64 readAheadBytes = 64 * 1024;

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
                if (current.version.isEmpty())
                    current.version =
                        attributes.value(QLatin1String("sparkle:shortVersionString")).toString();
                if (current.version.isEmpty())
                    current.version = attributes.value(QLatin1String("sparkle:version")).toString();
                current.link = QUrl(attributes.value(QLatin1String("url")).toString());
            } else if (inItem && (name == QLatin1String("sparkle:shortVersionString") ||
                                  (name == QLatin1String("sparkle:version") && current.version.isEmpty()))) {
                current.version = xml.readElementText().trimmed();
            } else if (inItem && name == QLatin1String("link") && current.link.isEmpty()) {
                current.link = QUrl(xml.readElementText().trimmed());
            }
        } else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("item")) {
            inItem = false;
            if (!current.version.isEmpty()) releases.append(current);
        }
    }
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
        if (QVersionNumber::fromString(release.version) > QVersionNumber::fromString(newest->version))
            newest = &release;
    }
    const bool newer =
        QVersionNumber::fromString(newest->version) > QVersionNumber::fromString(currentVersion);
    // The link is opened for the user, so only an address a feed itself could come from is passed on.
    const QUrl link = isAcceptableFeed(newest->link) ? newest->link : QUrl();
    return {newer ? Result::Kind::available : Result::Kind::upToDate, newest->version, link, {}};
}

namespace {

// One check's download: the feed read so far, or why the check was stopped.
struct FeedDownload {
    QNetworkReply* reply;
    QByteArray feed;
    QString refusal;

    void refuse(const QString& reason) {
        if (refusal.isEmpty()) refusal = reason;
        reply->abort();
    }
    static QString tooLarge() {
        return QStringLiteral("The update feed is larger than %1 bytes.").arg(Updater::maximumFeedBytes);
    }
    // Takes what has arrived, one byte past the limit at most; true when that passed the limit.
    bool take() {
        feed += reply->read(Updater::maximumFeedBytes + 1 - feed.size());
        return feed.size() > Updater::maximumFeedBytes;
    }
    void readAvailable() {
        if (refusal.isEmpty() && take()) refuse(tooLarge());
    }
    void checkDeclaredLength() {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((status < 300 || status >= 400) && length.isValid() &&
            length.toLongLong() > Updater::maximumFeedBytes)
            refuse(tooLarge());
    }
    void checkRedirect(const QUrl& target) {
        if (Updater::isAcceptableFeed(target))
            emit reply->redirectAllowed();
        else
            refuse(QStringLiteral("The update feed redirected to an address that is not allowed: %1")
                       .arg(target.toDisplayString()));
    }
};

} // namespace

void Updater::checkForUpdates(std::function<void(const Result&)> done) {
    const QUrl url = feedURL();
    if (!url.isValid()) {
        done({Result::Kind::notConfigured, {}, {}, {}});
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(idleTimeoutMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    reply->setReadBufferSize(readAheadBytes);
    const auto download = std::make_shared<FeedDownload>(FeedDownload{reply, {}, {}});
    connect(reply, &QNetworkReply::redirected, reply,
            [download](const QUrl& target) { download->checkRedirect(target); });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [download] { download->checkDeclaredLength(); });
    connect(reply, &QNetworkReply::readyRead, reply, [download] { download->readAvailable(); });
    // Tied to the reply, so that it goes with it once the check is over.
    QTimer::singleShot(checkDeadline, reply, [download, seconds = checkDeadline.count() / 1000.0] {
        download->refuse(QStringLiteral("The update check did not finish within %1 seconds.").arg(seconds));
    });
    connect(reply, &QNetworkReply::finished, this, [this, download, done = std::move(done)] {
        download->reply->deleteLater();
        if (download->refusal.isEmpty() && download->take()) download->refusal = FeedDownload::tooLarge();
        if (!download->refusal.isEmpty()) {
            done({Result::Kind::failed, {}, {}, download->refusal});
            return;
        }
        if (download->reply->error() != QNetworkReply::NoError) {
            done({Result::Kind::failed, {}, {}, download->reply->errorString()});
            return;
        }
        done(evaluateFeed(download->feed, currentVersion));
    });
}
