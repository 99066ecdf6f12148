#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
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

    explicit Updater(QString currentVersion, QObject* parent = nullptr);
    ~Updater() override;

    // The configured feed; invalid when none is set. Only https, or http to this machine, is accepted.
    static QUrl feedURL();
    static bool isAcceptableFeed(const QUrl& url);
    // The newest release named by an appcast-style RSS feed, compared with the running version.
    static Result evaluateFeed(const QByteArray& feed, const QString& currentVersion);

    // User-initiated check; the answer arrives on the main thread.
    void checkForUpdates(std::function<void(const Result&)> done);

private:
    QString currentVersion;
    QNetworkAccessManager* network;
};
