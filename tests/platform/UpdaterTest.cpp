/*
 * Checks the update check from the stored feed address to the result handed to the callback. The
 * network tests go through check(), which stores the address of a FeedServer path, starts an
 * Updater as version 1.0.0 and waits for its answer. The tests of version comparison and of
 * acceptable addresses call the static functions directly and need no server. The address travels
 * through UserDefaults, so a TempEnv has to exist before it is stored, or the test would write to
 * the real settings.
 */
#include "platform/common/Updater.h"

#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/UserDefaults.h"

#include <QTest>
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
// The feed service on this machine. Each path answers in its own way; "/endless" and "/trickle" keep
// sending until the client goes away.
class FeedServer : public LoopbackHttpServer {
public:
    FeedServer() {
        setHandler([](const Request& request) -> Response {
            const QString path = request.path();
            // Newer than the 1.0.0 that check() runs as, so reaching this path ends in available.
            if (path == "/feed") return {.body = feed({"2.0.0"})};
            if (path == "/home") return {.status = 302, .body = {}, .headers = {{"Location", "/feed"}}};
            // Plain http to another machine: a feed there would not be accepted.
            if (path == "/away")
                return {.status = 302,
                        .body = {},
                        .headers = {{"Location", "http://updates.example.invalid/feed"}}};
            // Sends five bytes but announces 5000000, well over the limit of 1048576, so the
            // length alone has to be enough for a refusal.
            if (path == "/declared-huge") return {.body = "<rss>", .declaredLength = 5000000};
            if (path == "/endless") return {.body = "<rss>", .trickle = Response::Trickle{64 * 1024, 5}};
            if (path == "/trickle") return {.body = "<rss>", .trickle = Response::Trickle{1, 100}};
            return {.status = 404, .body = {}};
        });
    }
    // Hides the base class's url(), so the call inside has to name the base.
    QString url(const QString& path) const { return LoopbackHttpServer::url().toString() + path; }
};

// Runs one check against the given address and returns its result, or nothing if the callback was
// not called in time. That wait is separate from the updater's own deadline, which a test can
// shorten to see it expire.
std::optional<Updater::Result> check(const QString& feedURL,
                                     std::chrono::milliseconds deadline = Updater::deadline) {
    UserDefaults::setValue(QStringLiteral("updates/feedURL"), feedURL);
    Updater updater(QStringLiteral("1.0.0"));
    updater.checkDeadline = deadline;
    std::optional<Updater::Result> answer;
    updater.checkForUpdates([&answer](const Updater::Result& result) { answer = result; });
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, stretchedDeadline(5000));
    return answer;
}
} // namespace

TEST(Updater, RedirectsLeadOnlyWhereAFeedCouldBe) {
    TempEnv env;
    FeedServer server;
    const auto home = check(server.url("/home"));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->kind, Updater::Result::Kind::available) << home->message.toStdString();

    // The .invalid domain is reserved and does not resolve. Comparing the whole message shows that
    // the address itself was refused, not that a lookup failed.
    const auto away = check(server.url("/away"));
    ASSERT_TRUE(away);
    EXPECT_EQ(away->kind, Updater::Result::Kind::failed);
    EXPECT_EQ(away->message, "The update feed redirected to an address that is not allowed: "
                             "http://updates.example.invalid/feed");
}

TEST(Updater, AFeedPastTheSizeLimitIsRefusedAsSoonAsItIsKnown) {
    TempEnv env;
    FeedServer server;
    const QString tooLarge = "The update feed is larger than 1048576 bytes.";
    const auto declared = check(server.url("/declared-huge"));
    ASSERT_TRUE(declared) << "a declared length says it before any of the feed arrives";
    EXPECT_EQ(declared->message, tooLarge);

    // This body has no end, so the refusal has to come while data is still arriving; an updater
    // that waited for the whole feed would run into its deadline and give another message.
    const auto endless = check(server.url("/endless"));
    ASSERT_TRUE(endless);
    EXPECT_EQ(endless->message, tooLarge);
}

TEST(Updater, TheWholeCheckHasADeadline) {
    TempEnv env;
    FeedServer server;
    // Bytes keep coming, so a limit on silence alone would not end this check. 800 ms is far below
    // the 5000 that check() waits with, so the updater's own answer arrives first.
    const auto slow = check(server.url("/trickle"), std::chrono::milliseconds(800));
    ASSERT_TRUE(slow) << "a feed that never stops trickling is given up";
    EXPECT_EQ(slow->kind, Updater::Result::Kind::failed);
    EXPECT_EQ(slow->message, "The update check did not finish within 0.8 seconds.");
}

TEST(Updater, TheNewestReleaseOfTheFeedIsComparedWithTheRunningVersion) {
    using Kind = Updater::Result::Kind;
    // The newest release stands in the middle, so taking the first or the last item would fail.
    // Compared as text, 0.9.0 would beat 0.10.1 because 9 sorts after 1.
    const auto newer = Updater::evaluateFeed(feed({"0.9.0", "0.10.1", "0.2.0"}), "0.10.0");
    EXPECT_EQ(newer.kind, Kind::available);
    EXPECT_EQ(newer.version, "0.10.1") << "versions compare by number, not as text";
    EXPECT_EQ(newer.link, QUrl("https://example.org/q-0.10.1.deb"));
    EXPECT_EQ(Updater::evaluateFeed(feed({"0.10.0"}), "0.10.0").kind, Kind::upToDate);
    // 0.11.0 is newer than 0.10.0 in these feeds, so the link is dropped because of its scheme and
    // not for want of an update.
    for (const char* unsafe : {"file:///tmp/q-", "http://example.org/q-", "javascript:q-"})
        EXPECT_TRUE(Updater::evaluateFeed(feed({"0.11.0"}, unsafe), "0.10.0").link.isEmpty())
            << "the feed's link is opened for the user: " << unsafe;
    // A feed without releases and one cut off in the middle are failures; reporting them as up to
    // date would hide a broken feed.
    EXPECT_EQ(Updater::evaluateFeed(feed({}), "0.1.0").kind, Kind::failed);
    EXPECT_EQ(Updater::evaluateFeed("<rss><channel><item>", "0.1.0").kind, Kind::failed);
}

TEST(Updater, OnlyASecureOrLocalFeedIsUsedAndNoneMeansThePackageUpdates) {
    // Plain http is accepted for this machine alone, by number or by name and with or without a
    // port.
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
    // No address is stored yet. The answer is compared right after the call with no event loop in
    // between, so the callback has to run before checkForUpdates returns; the refused address
    // below relies on the same.
    updater.checkForUpdates([&answer](const Updater::Result& result) { answer = result.kind; });
    EXPECT_EQ(answer, Updater::Result::Kind::notConfigured);
    // Stored after the updater was made, so the address has to be looked up at each check and not
    // kept from construction.
    UserDefaults::setValue(QStringLiteral("updates/feedURL"), QStringLiteral("http://updates.example.org/f"));
    EXPECT_FALSE(Updater::feedURL().isValid()) << "plain http to another machine is refused";
    std::optional<Updater::Result> refused;
    updater.checkForUpdates([&refused](const Updater::Result& result) { refused = result; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, Updater::Result::Kind::failed)
        << "a refused address is said, not taken for none";
    EXPECT_TRUE(refused->message.contains("address cannot be used")) << refused->message.toStdString();
}
