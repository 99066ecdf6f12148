#include "platform/Updater.h"

#include "common/TempEnv.h"
#include "platform/UserDefaults.h"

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
} // namespace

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
