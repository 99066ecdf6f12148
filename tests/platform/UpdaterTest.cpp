#include "platform/common/Updater.h"

#include "common/TempEnv.h"
#include "platform/common/UserDefaults.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QByteArray feed(const QStringList& versions, const QByteArray& linkBase = "https://example.org/q-") {
    QByteArray items;
    for (const QString& version : versions)
        items += "<item><title>Quillmere</title><enclosure url=\"" + linkBase + version.toUtf8() +
                 ".deb\" sparkle:shortVersionString=\"" + version.toUtf8() + "\"/></item>";
    return "<?xml version=\"1.0\"?><rss "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel>" +
           items + "</channel></rss>";
}
// A feed server on this machine. Each path answers in its own way; "/endless" and "/trickle" keep sending
// until the client goes away.
class FeedServer {
public:
    FeedServer() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

private:
    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        const QByteArray path = request.split(' ').value(1);
        if (path == "/feed") {
            const QByteArray body = feed({"2.0.0"});
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\n\r\n" + body);
        } else if (path == "/home") {
            socket->write("HTTP/1.1 302 Found\r\nLocation: /feed\r\nContent-Length: 0\r\n\r\n");
        } else if (path == "/away") {
            // Plain http to another machine: a feed there would not be accepted.
            socket->write("HTTP/1.1 302 Found\r\nLocation: http://updates.example.invalid/feed\r\n"
                          "Content-Length: 0\r\n\r\n");
        } else if (path == "/declared-huge") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\n<rss>");
        } else if (path == "/endless" || path == "/trickle") {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<rss>");
            const bool endless = path == "/endless";
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, endless] {
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0)
                    socket->write(QByteArray(endless ? 64 * 1024 : 1, ' '));
            });
            timer->start(endless ? 5 : 100);
        }
    }
    QTcpServer server;
};

std::optional<Updater::Result> check(const QString& feedURL,
                                     std::chrono::milliseconds deadline = Updater::deadline) {
    UserDefaults::setValue(QStringLiteral("updates/feedURL"), feedURL);
    Updater updater(QStringLiteral("1.0.0"));
    updater.checkDeadline = deadline;
    std::optional<Updater::Result> answer;
    updater.checkForUpdates([&answer](const Updater::Result& result) { answer = result; });
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
    return answer;
}
} // namespace

TEST(UpdaterTest, RedirectsLeadOnlyWhereAFeedCouldBe) {
    TempEnv env;
    FeedServer server;
    const auto home = check(server.url("/home"));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->kind, Updater::Result::Kind::available) << home->message.toStdString();

    const auto away = check(server.url("/away"));
    ASSERT_TRUE(away);
    EXPECT_EQ(away->kind, Updater::Result::Kind::failed);
    EXPECT_EQ(away->message, "The update feed redirected to an address that is not allowed: "
                             "http://updates.example.invalid/feed");
}

TEST(UpdaterTest, AFeedPastTheSizeLimitIsRefusedAsSoonAsItIsKnown) {
    TempEnv env;
    FeedServer server;
    const QString tooLarge = "The update feed is larger than 1048576 bytes.";
    const auto declared = check(server.url("/declared-huge"));
    ASSERT_TRUE(declared) << "a declared length says it before any of the feed arrives";
    EXPECT_EQ(declared->message, tooLarge);

    const auto endless = check(server.url("/endless"));
    ASSERT_TRUE(endless);
    EXPECT_EQ(endless->message, tooLarge);
}

TEST(UpdaterTest, TheWholeCheckHasADeadline) {
    TempEnv env;
    FeedServer server;
    const auto slow = check(server.url("/trickle"), std::chrono::milliseconds(800));
    ASSERT_TRUE(slow) << "a feed that never stops trickling is given up";
    EXPECT_EQ(slow->kind, Updater::Result::Kind::failed);
    EXPECT_EQ(slow->message, "The update check did not finish within 0.8 seconds.");
}

TEST(UpdaterTest, TheNewestReleaseOfTheFeedIsComparedWithTheRunningVersion) {
    using Kind = Updater::Result::Kind;
    const auto newer = Updater::evaluateFeed(feed({"0.9.0", "0.10.1", "0.2.0"}), "0.10.0");
    EXPECT_EQ(newer.kind, Kind::available);
    EXPECT_EQ(newer.version, "0.10.1") << "versions compare by number, not as text";
    EXPECT_EQ(newer.link, QUrl("https://example.org/q-0.10.1.deb"));
    EXPECT_EQ(Updater::evaluateFeed(feed({"0.10.0"}), "0.10.0").kind, Kind::upToDate);
    for (const char* unsafe : {"file:///tmp/q-", "http://example.org/q-", "javascript:q-"})
        EXPECT_TRUE(Updater::evaluateFeed(feed({"0.11.0"}, unsafe), "0.10.0").link.isEmpty())
            << "the feed's link is opened for the user: " << unsafe;
    EXPECT_EQ(Updater::evaluateFeed(feed({}), "0.1.0").kind, Kind::failed);
    EXPECT_EQ(Updater::evaluateFeed("<rss><channel><item>", "0.1.0").kind, Kind::failed);
}

TEST(UpdaterTest, OnlyASecureOrLocalFeedIsUsedAndNoneMeansThePackageUpdates) {
    const std::pair<const char*, bool> cases[] = {
        {"https://updates.example.org/feed.xml", true},
        {"http://updates.example.org/feed.xml", false},
        {"http://127.0.0.1:8080/feed.xml", true},
        {"http://localhost/feed.xml", true},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& [url, acceptable] : cases)
        EXPECT_EQ(Updater::isAcceptableFeed(QUrl(url)), acceptable) << url;

    TempEnv env;
    Updater updater(QStringLiteral("0.1.0"));
    std::optional<Updater::Result::Kind> answer;
    updater.checkForUpdates([&answer](const Updater::Result& result) { answer = result.kind; });
    EXPECT_EQ(answer, Updater::Result::Kind::notConfigured);
    UserDefaults::setValue(QStringLiteral("updates/feedURL"), QStringLiteral("http://updates.example.org/f"));
    EXPECT_FALSE(Updater::feedURL().isValid()) << "plain http to another machine is refused";
}
