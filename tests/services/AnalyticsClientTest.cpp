/*
 * Checks how the analytics client queues, sends, retries and drops events, and how it fetches,
 * keeps and overrides feature flags, against a real HTTP server on loopback. The fixture builds
 * clients whose timer is too slow to matter, so a send comes from a full batch or from
 * flushBeforeQuit() unless a test shortens the interval. Tests then read the requests the server
 * recorded. Flags and overrides live in UserDefaults, which lets one client see what another one
 * kept. Where nothing should happen, the event loop runs for a while before the check, to give an
 * unwanted send time to show.
 */
#include "services/AnalyticsClient.h"

#include "common/CapturedLog.h"
#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/UserDefaults.h"

#include <QDateTime>
#include <QJsonArray>
#include <QNetworkInterface>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Response = LoopbackHttpServer::Response;

class AnalyticsDelivery : public ::testing::Test {
protected:
    // No timer-driven sends unless a test asks for them, and no batch-size trigger beyond what it sets.
    std::unique_ptr<AnalyticsClient> makeClient(AnalyticsClient::Limits limits = quiet(), QString host = {}) {
        auto client = std::make_unique<AnalyticsClient>(limits);
        // An empty host means the fixture's own server, so a test passes a host only to point the
        // client elsewhere.
        client->configure({QStringLiteral("phc_testkey"), host.isEmpty() ? server.url().toString() : host,
                           AnalyticsConfiguration::PersonProfileMode::always});
        return client;
    }
    static AnalyticsClient::Limits quiet() {
        AnalyticsClient::Limits limits;
        // 3600 * 1000 ms is one hour, far longer than a test runs. The batch size stays at the
        // client's default.
        limits.flushIntervalMs = 3600 * 1000;
        return limits;
    }
    static QStringList eventNames(const QList<QJsonObject>& records) {
        QStringList names;
        for (const QJsonObject& record : records)
            names.append(record.value("event").toString());
        return names;
    }
    // The range leaves out its end: 19 to 20 captures just e19. Consecutive calls can so continue
    // the numbering without a gap or a repeat.
    static void captureNumbered(AnalyticsClient& client, int from, int to) {
        for (int i = from; i < to; ++i)
            client.captureEvent(QStringLiteral("e%1").arg(i), std::nullopt);
    }

    TempEnv env;
    LoopbackHttpServer server;
};

TEST_F(AnalyticsDelivery, BatchCarriesKeyIdentifyEventsSuperPropertiesAndTimestamps) {
    auto client = makeClient();
    EXPECT_TRUE(client->distinctIdentifier().isEmpty());
    client->registerSuperProperties({{"os_version", "Debian 12"}, {"cpu_architecture", "x86_64"}});
    // The window is widened by a millisecond on either side, as the stamps it is compared with
    // hold whole milliseconds.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    client->identifyUser("anon_ABC", QVariantMap{{"os_version", "Debian 12"}});
    client->captureEvent("status_menu_opened", std::nullopt);
    // The second property has the same name as a registered super property, to show which of the
    // two ends up in the record.
    client->captureEvent("pref_tab_view",
                         QVariantMap{{"pref_tab_name", "pref_tab_general"}, {"os_version", "own"}});
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
    EXPECT_EQ(client->distinctIdentifier(), QStringLiteral("anon_ABC"));
    // The request is counted right after this call with no wait between, so the flush must not
    // return before the server has received the batch.
    client->flushBeforeQuit();

    ASSERT_EQ(server.requests.size(), 1);
    const auto& request = server.requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), QStringLiteral("/capture"));
    EXPECT_EQ(request.json().value("api_key").toString(), QStringLiteral("phc_testkey"));
    const QList<QJsonObject> records = server.capturedRecords();
    ASSERT_EQ(eventNames(records), (QStringList{"$identify", "status_menu_opened", "pref_tab_view"}));
    for (const QJsonObject& record : records) {
        EXPECT_EQ(record.value("distinct_id").toString(), QStringLiteral("anon_ABC"));
        const QString stamp = record.value("timestamp").toString();
        // A Z marks UTC and the dot a fraction of a second. Without them the comparison with the
        // UTC window below would lose its zone or its precision.
        EXPECT_TRUE(stamp.endsWith('Z') && stamp.contains('.')) << stamp.toStdString();
        const QDateTime when = QDateTime::fromString(stamp, Qt::ISODateWithMs);
        EXPECT_TRUE(when >= before && when <= after) << stamp.toStdString();
        EXPECT_EQ(record.value("properties").toObject().value("cpu_architecture").toString(), "x86_64");
    }
    // Properties given to identifyUser() describe the person and travel nested under $set, while
    // super properties lie directly in the event's properties.
    EXPECT_EQ(records[0].value("properties").toObject().value("$set").toObject().value("os_version"),
              "Debian 12");
    EXPECT_EQ(records[1].value("properties").toObject().value("os_version"), "Debian 12");
    const QJsonObject own = records[2].value("properties").toObject();
    EXPECT_EQ(own.value("os_version"), "own") << "the event's own property wins";
    EXPECT_EQ(own.value("pref_tab_name"), "pref_tab_general");
    EXPECT_EQ(client->queuedRecords(), 0);
}

TEST_F(AnalyticsDelivery, SendsAtTwentyRecordsAndOnTheInterval) {
    auto client = makeClient();
    captureNumbered(*client, 0, 19);
    runEventLoopFor(300);
    EXPECT_TRUE(server.requests.isEmpty()) << "19 records wait";
    // The twentieth record fills the batch, and the send follows without any flush.
    captureNumbered(*client, 19, 20);
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 1; }));
    EXPECT_EQ(server.capturedRecords().size(), 20);

    AnalyticsClient::Limits limits = quiet();
    // One record is far below the batch size, so only the 200 ms interval can send it. Both
    // clients share the server, which is why the count goes to 2.
    limits.flushIntervalMs = 200;
    auto timed = makeClient(limits);
    timed->captureEvent("app_launch", std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 2; }));
    EXPECT_EQ(eventNames(server.capturedRecords()).last(), QStringLiteral("app_launch"));
}

TEST_F(AnalyticsDelivery, AFailedSendKeepsTheBatchForTheNextTry) {
    int answered = 0;
    // The first request is answered with 500 and later ones with 200, so the same handler serves
    // the failure and the retry.
    server.setHandler([&](const LoopbackHttpServer::Request&) {
        return Response{++answered == 1 ? 500 : 200, "{}", {}};
    });
    auto client = makeClient();
    captureNumbered(*client, 0, 20);
    ASSERT_TRUE(waitUntil([&] { return answered == 1; }));
    // The counter goes up when the server handles the request, before the client has seen the 500.
    // This wait lets the answer arrive, so the queue is read after the failure was dealt with.
    runEventLoopFor(100);
    EXPECT_EQ(client->queuedRecords(), 20);
    // The new record joins behind the twenty kept ones. The retry must hold e0 to e20 in order, 21
    // records in one request.
    captureNumbered(*client, 20, 21);
    client->flushBeforeQuit();
    ASSERT_EQ(server.requests.size(), 2);
    const QJsonArray retried = server.requests[1].json().value("batch").toArray();
    ASSERT_EQ(retried.size(), 21);
    EXPECT_EQ(retried.first().toObject().value("event"), "e0");
    EXPECT_EQ(retried.last().toObject().value("event"), "e20");
    EXPECT_EQ(client->queuedRecords(), 0);
}

TEST_F(AnalyticsDelivery, TheQueueDropsItsOldestBeyondItsBound) {
    AnalyticsClient::Limits limits = quiet();
    // Set above the number of captured events, so that no batch is sent while the queue fills and
    // the bound alone decides what stays.
    limits.batchSize = 5000;
    auto client = makeClient(limits);
    // 1005 records against a bound of 1000 push out the five oldest, e0 to e4, which leaves e5 to
    // e1004.
    captureNumbered(*client, 0, 1005);
    EXPECT_EQ(client->queuedRecords(), 1000);
    client->flushBeforeQuit();
    const QStringList names = eventNames(server.capturedRecords());
    ASSERT_EQ(names.size(), 1000);
    EXPECT_EQ(names.first(), QStringLiteral("e5"));
    EXPECT_EQ(names.last(), QStringLiteral("e1004"));
}

TEST_F(AnalyticsDelivery, FlagsAreFetchedCachedAndOverriddenLocally) {
    // Held in a variable that the handler captures by reference, so assigning to it later changes
    // what the server answers. One key holds dots, a slash and a space, and must not disturb the
    // flags next to it.
    QByteArray answer = R"({"flags":{"timer-feature":{"key":"timer-feature","enabled":true},
                            "outline-style-presets":{"enabled":false},"../odd key":{"enabled":true}}})";
    server.setHandler([&](const LoopbackHttpServer::Request& request) {
        return Response{200, request.path() == "/flags" ? answer : "{}", {}};
    });
    auto client = makeClient();
    client->identifyUser("anon_FLAGS", std::nullopt);
    int completions = 0;
    client->reloadFlags([&] { ++completions; });
    ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
    // Refers into the server's list, so it is read before another request is made.
    const auto& asked = server.requests.last();
    EXPECT_EQ(asked.path(), QStringLiteral("/flags"));
    EXPECT_EQ(asked.json().value("distinct_id").toString(), QStringLiteral("anon_FLAGS"));
    EXPECT_EQ(asked.json().value("api_key").toString(), QStringLiteral("phc_testkey"));
    EXPECT_TRUE(client->isFlagEnabled("timer-feature"));
    EXPECT_FALSE(client->isFlagEnabled("outline-style-presets"));
    // A flag the service never named counts as off.
    EXPECT_FALSE(client->isFlagEnabled("never-heard-of"));

    // The next run answers from what was kept before any fetch, while the settings name the service.
    UserDefaults::setValue("analytics/host", server.url().toString());
    UserDefaults::setValue("analytics/projectKey", "phc_testkey");
    // Gets no configure() call. Host and key come from the stored settings and the flag from what
    // the first client kept, so no fetch is needed.
    AnalyticsClient nextRun;
    EXPECT_TRUE(nextRun.isFlagEnabled("timer-feature"));
    UserDefaults::setValue("analytics/flagOverrides/timer-feature", false);
    EXPECT_FALSE(nextRun.isFlagEnabled("timer-feature")) << "the local override wins";
    UserDefaults::remove("analytics/flagOverrides/timer-feature");
    // With no service, only the overrides answer.
    UserDefaults::remove("analytics/host");
    // A fresh client built after the host is gone finds no service and ignores the kept flag,
    // though it is still stored as on.
    EXPECT_FALSE(AnalyticsClient().isFlagEnabled("timer-feature"));
    // An empty configuration has the same effect on a client that was already answering from the
    // kept flags.
    nextRun.configure({});
    EXPECT_FALSE(nextRun.isFlagEnabled("timer-feature"));
    // The service had answered false for this flag, so a true here can only come from the
    // override.
    UserDefaults::setValue("analytics/flagOverrides/outline-style-presets", true);
    EXPECT_TRUE(nextRun.isFlagEnabled("outline-style-presets"));
    // Removes the whole group. An override left behind would decide the checks below in place of
    // the new answer.
    UserDefaults::remove("analytics/flagOverrides");

    // The older answer form replaces the kept flags.
    answer = R"({"featureFlags":{"timer-feature":false,"outline-style-presets":"variant-a"}})";
    client->reloadFlags([&] { ++completions; });
    ASSERT_TRUE(waitUntil([&] { return completions == 2; }));
    EXPECT_FALSE(client->isFlagEnabled("timer-feature"));
    EXPECT_TRUE(client->isFlagEnabled("outline-style-presets"));
}

TEST_F(AnalyticsDelivery, AHugeFlagAnswerIsKeptInOneWriteUpToItsBoundAndSaysWhatItDrops) {
    // Written flag by flag, ten thousand flags kept the program from answering for minutes.
    server.setHandler([](const LoopbackHttpServer::Request&) { return Response::flagAnswer(10000); });
    auto client = makeClient();
    bool done = false;
    // The wait belongs inside the captured block, because the warning is logged when the answer
    // arrives and not when the request is made.
    const QStringList log = capturedLog([&] {
        client->reloadFlags([&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }, 30000));
    });
    EXPECT_TRUE(client->isFlagEnabled("flag-00000"));
    // Even numbers are on and odd ones off. So flag-00998 is the last kept flag that can read as
    // on, and flag-00999 is kept but off. The answer has flag-01000 on, so its false shows that it
    // was dropped.
    EXPECT_TRUE(client->isFlagEnabled("flag-00998"));
    EXPECT_FALSE(client->isFlagEnabled("flag-00999")) << "every other flag is off";
    EXPECT_FALSE(client->isFlagEnabled("flag-01000")) << "past the first thousand by name";
    EXPECT_TRUE(
        log.contains("Analytics warning: The service named more than 1000 feature flags: the first 1000 "
                     "by name are kept, and the 9000 after \"flag-00999\" are dropped."))
        << log.join('\n').toStdString();

    // Three flags, 00000 to 00002, are enough to show that nothing of the larger answer is merged
    // in.
    server.setHandler([](const LoopbackHttpServer::Request&) { return Response::flagAnswer(3); });
    done = false;
    client->reloadFlags([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(client->isFlagEnabled("flag-00002"));
    EXPECT_FALSE(client->isFlagEnabled("flag-00998")) << "a new answer replaces all kept flags";
}

TEST_F(AnalyticsDelivery, FlagCompletionRunsOnceWhenTheFetchFails) {
    // Planted as if an earlier fetch had kept it. Each failing fetch below must leave it in place.
    UserDefaults::setValue("analytics/flags/timer-feature", true);
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        QString host;
    };
    QTcpServer closed;
    // Listening and closing again yields a port number that was free a moment ago, so a connection
    // to it is refused.
    closed.listen(QHostAddress::LocalHost);
    const QString closedHost = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const Case cases[] = {
        {"server error", [&] { server.setHandler([](const auto&) {
                                   return Response{500, "{}", {}};
                               }); }, {}},
        {"not JSON", [&] { server.setHandler([](const auto&) {
                               return Response{200, "<html>", {}};
                           }); }, {}},
        {"nobody listening", [] {}, closedHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        auto client = makeClient(quiet(), c.host);
        int completions = 0;
        client->reloadFlags([&] { ++completions; });
        ASSERT_TRUE(waitUntil([&] { return completions > 0; }));
        // The wait above ends at the first completion. Running the loop further would reveal a
        // second one, for instance from an error reported twice.
        runEventLoopFor(200);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(client->isFlagEnabled("timer-feature")) << "the kept flags stay";
    }
}

TEST_F(AnalyticsDelivery, InertWithoutAServiceItMayUse) {
    // Each row spoils one thing: a missing host, a missing key, plain http to a host that is not
    // this machine, and a scheme that is not http at all.
    const std::pair<const char*, AnalyticsConfiguration> cases[] = {
        {"no host", {"phc_testkey", "", AnalyticsConfiguration::PersonProfileMode::always}},
        {"no key", {"", server.url().toString(), AnalyticsConfiguration::PersonProfileMode::always}},
        {"http elsewhere",
         {"phc_testkey", "http://example.com", AnalyticsConfiguration::PersonProfileMode::always}},
        {"not an address",
         {"phc_testkey", "ftp://127.0.0.1", AnalyticsConfiguration::PersonProfileMode::always}},
    };
    for (const auto& [name, configuration] : cases) {
        SCOPED_TRACE(name);
        AnalyticsClient client(quiet());
        client.configure(configuration);
        EXPECT_FALSE(client.isActive());
        client.identifyUser("anon_X", std::nullopt);
        // 25 events are more than a full batch of 20, so an active client would have sent by now.
        captureNumbered(client, 0, 25);
        EXPECT_EQ(client.queuedRecords(), 0);
        int completions = 0;
        client.reloadFlags([&] { ++completions; });
        client.flushBeforeQuit();
        // Callers may wait on the completion, so it has to run once even though nothing is asked
        // of a service.
        EXPECT_EQ(completions, 1);
        // The identifier is kept even while the client is inert.
        EXPECT_EQ(client.distinctIdentifier(), QStringLiteral("anon_X"));
    }
    runEventLoopFor(200);
    EXPECT_TRUE(server.requests.isEmpty());
    // With https another host is accepted. Plain http is accepted for localhost and for the IPv6
    // loopback address.
    EXPECT_TRUE(AnalyticsClient::isAcceptableAddress(QUrl("https://analytics.example.com")));
    EXPECT_TRUE(AnalyticsClient::isAcceptableAddress(QUrl("http://localhost:8000")));
    EXPECT_TRUE(AnalyticsClient::isAcceptableAddress(QUrl("http://[::1]:8000")));
}

TEST_F(AnalyticsDelivery, ARedirectToPlainHttpElsewhereIsNotFollowed) {
    // A second server on an address of this machine that is not loopback: following the redirect would reach
    // it.
    QHostAddress outside;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) outside = address;
    // On a machine with loopback alone there is no address that could stand for another host, so
    // the test cannot be carried out.
    if (outside.isNull()) GTEST_SKIP() << "needs a network address other than loopback";
    QTcpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen(outside));
    int reached = 0;
    // Counts bare connections. This server never answers, since being reached at all is already
    // the failure.
    QObject::connect(&elsewhere, &QTcpServer::newConnection, [&] { ++reached; });
    const QByteArray target =
        QStringLiteral("http://%1:%2/capture").arg(outside.toString()).arg(elsewhere.serverPort()).toUtf8();
    // Status 307 asks the client to repeat the same method and body at the new address, so
    // following it would hand over the whole batch.
    server.setHandler([&](const auto&) { return Response{307, "", {{"Location", target}}}; });

    auto client = makeClient();
    captureNumbered(*client, 0, 20);
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 1; }));
    // Time for a followed redirect to connect, and for the client to put the batch back in its
    // queue.
    runEventLoopFor(500);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(client->queuedRecords(), 20) << "the batch is kept";
}

TEST_F(AnalyticsDelivery, DisabledCaptureRecordsAndAsksNothing) {
    auto client = makeClient();
    client->disableCapture();
    client->identifyUser("anon_OFF", std::nullopt);
    captureNumbered(*client, 0, 25);
    int completions = 0;
    client->reloadFlags([&] { ++completions; });
    // Checked with no event loop run in between, so reloadFlags() must call the completion before
    // it returns.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(client->queuedRecords(), 0);
    // The id switches all the same, and other threads may read it.
    QString seen;
    std::thread reader([&] { seen = client->distinctIdentifier(); });
    // Joining before seen is read keeps the two threads from touching the string at the same time.
    reader.join();
    EXPECT_EQ(seen, QStringLiteral("anon_OFF"));
    client->enableCapture();
    client->captureEvent("app_quit", std::nullopt);
    client->flushBeforeQuit();
    // Neither the identify call nor the 25 events from the disabled time are made up for once
    // capture is on again.
    EXPECT_EQ(eventNames(server.capturedRecords()), QStringList{"app_quit"});
}

} // namespace
