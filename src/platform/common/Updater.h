#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;

// Checks a release feed for a newer version. The feed address is a user setting ("updates/feedURL");
// without one, updates come with the installed package and nothing is fetched.
class Updater : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Kind { notConfigured, upToDate, available, failed } kind;
        QString version; // the newest version in the feed, when one was found
        QUrl link;       // where to get it: https, or http to this machine; empty otherwise
        QString message; // what went wrong, for failed
    };

    // The feed is refused once it passes this size, without reading further.
    static constexpr qint64 maximumFeedBytes = 1 << 20;
    // The whole check, redirects included, ends after this long, however slowly data keeps coming.
    static constexpr std::chrono::milliseconds deadline{15000};

    explicit Updater(QString currentVersion, QObject* parent = nullptr);
    ~Updater() override;

    // The configured feed; invalid when none is set. Only https, or http to this machine, is accepted.
    static QUrl feedURL();
    // The address as set, accepted or not; empty when none is set.
    static QString configuredFeed();
    static bool isAcceptableFeed(const QUrl& url);
    // The newest release named by an appcast-style RSS feed, compared with the running version.
    static Result evaluateFeed(const QByteArray& feed, const QString& currentVersion);

    // User-initiated check; the answer arrives on the main thread. A redirect is followed only to an
    // address that would be accepted as the feed itself.
    void checkForUpdates(std::function<void(const Result&)> done);

    // The deadline of the checks started from now on; tests shorten it.
    std::chrono::milliseconds checkDeadline = deadline;

private:
    QString currentVersion;
    QPointer<QNetworkAccessManager> network;
};
