// Every kind of request the program makes, against a server that misbehaves on purpose: each ends in
// bounded time and memory, and reports a failure as one.
#include "common/CapturedLog.h"
#include "common/EventLoopWait.h"
#include "common/ResidentMemory.h"
#include "common/TempEnv.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/Http.h"
#include "platform/common/Updater.h"
#include "platform/common/UserDefaults.h"
#include "services/AnalyticsClient.h"
#include "services/DataDeletionService.h"
#include "services/FeedbackRateLimiter.h"
#include "services/FeedbackService.h"

#include <QThread>
#include <gtest/gtest.h>
#include <map>

namespace {

using Response = LoopbackHttpServer::Response;
using namespace std::chrono_literals;

// Each request must end by this limit of its own, well before the 15 seconds the tests wait for
// it. The expected text of the slow update check spells it out as 1.5 seconds, so the two must
// change together.
constexpr auto deadline = 1500ms;
const FeedbackData message{"Ada", "ada@example.org", "The clock overlaps the timer", false, "id-1"};

// How a request ended, as its user or its caller sees it.
struct Outcome {
    // Both fields are compared, so a request that fails for the right reason but shows the wrong
    // text is still a mismatch.
    bool delivered;
    QString said; // the text shown for a failure
    bool operator==(const Outcome&) const = default;
};

// Lets a failed comparison print the outcome in words.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << (outcome.delivered ? "delivered" : "failed") << " \"" << outcome.said.toStdString() << '"';
}

// Each request kind, sent to a server at `base`; returns once the request has ended.
using RequestKind = std::function<Outcome(const QString& base)>;

// Shared by both feedback roads; the configuration passed in decides which one is taken. The
// caller must have set up an empty store, because the count of timestamps is checked at the end.
Outcome feedback(const FeedbackServiceConfig& config) {
    FeedbackRateLimiter limiter;
    FeedbackService service(config, limiter, [] { return QString(); });
    service.timeout = deadline;
    std::optional<std::optional<FeedbackError>> result;
    service.submitFeedback(message, [&](std::optional<FeedbackError> error) { result = error; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 15000)) << "the send never ended";
    // No result at all is treated as an error, so the check on the timestamps then expects none.
    const auto error = result.value_or(FeedbackError::invalidResponse());
    EXPECT_EQ(limiter.loadTimestamps().size(), error ? 0 : 1) << "only a delivery counts";
    return {!error, error ? error->userMessage() : QString()};
}

// The keys are the names used in the case table below; at() throws for one that is not here.
const std::map<std::string, RequestKind> kinds{
    {"feedback",
     [](const QString& base) {
         return feedback({base, {}, {}, {}, {}, {}, {}});
     }},
    {"feedback by mail",
     [](const QString& base) {
         return feedback(
             {{}, base, "help@example.org", "noreply@example.org", "anon@example.org", "key", "secret"});
     }},
    {"deletion",
     [](const QString& base) {
         DataDeletionService service(base, [] { return QStringLiteral("anon_1"); });
         service.timeout = deadline;
         std::optional<DataDeletionService::Result> result;
         service.requestDataDeletion([&](const DataDeletionService::Result& r) { result = r; });
         EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 15000)) << "the request never ended";
         // As with feedback, a missing result is turned into an error and never into a delivery.
         const auto error = result ? result->error : DataDeletionError::invalidResponse();
         return Outcome{!error, error ? error->errorDescription() : QString()};
     }},
    {"analytics batch",
     [](const QString& base) {
         AnalyticsClient::Limits limits;
         // An hour between flushes keeps the timer out of the test, so that flushBeforeQuit is
         // what sends the batch.
         limits.flushIntervalMs = 3600 * 1000;
         limits.requestTimeoutMs = int(deadline.count());
         // Far longer than the request timeout, so the flush ends because the request did and not
         // because waiting was given up.
         limits.quitWaitMs = 15000;
         AnalyticsClient client(limits);
         client.configure({"phc_key", base, AnalyticsConfiguration::PersonProfileMode::always});
         client.captureEvent("app_launch", std::nullopt);
         // Returns once the batch has ended, either way.
         client.flushBeforeQuit();
         // A delivered batch leaves the queue and a failed one stays in it, so an empty queue
         // means success. There is no text for the user, hence the empty string.
         return Outcome{client.queuedRecords() == 0, {}};
     }},
    {"flags",
     [](const QString& base) {
         // Stored before the client exists, so that the flag starts out on. The callback runs
         // after a failure too, so the flag's state is what tells the two apart.
         UserDefaults::setValue("analytics/flags/timer-feature", true);
         AnalyticsClient::Limits limits;
         limits.requestTimeoutMs = int(deadline.count());
         AnalyticsClient client(limits);
         client.configure({"phc_key", base, AnalyticsConfiguration::PersonProfileMode::always});
         bool done = false;
         client.reloadFlags([&] { done = true; });
         EXPECT_TRUE(waitUntil([&] { return done; }, 15000)) << "the flags never came";
         // The served answer turns the flag off; a failed fetch keeps what was there.
         return Outcome{!client.isFlagEnabled("timer-feature"), {}};
     }},
    {"update check",
     [](const QString& base) {
         // Must be in the store before the check starts, as the address is not passed to the
         // updater.
         UserDefaults::setValue("updates/feedURL", base + "/feed");
         Updater updater("1.0.0");
         updater.checkDeadline = deadline;
         std::optional<Updater::Result> result;
         updater.checkForUpdates([&](const Updater::Result& r) { result = r; });
         EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 15000)) << "the check never ended";
         // The good feed offers 2.0 against the 1.0.0 given above, so a feed that was really read
         // means an update is available.
         const bool found = result && result->kind == Updater::Result::Kind::available;
         return Outcome{found, found || !result ? QString() : result->message};
     }},
};

// What a well-behaved server answers after a redirect: a feed for the update check, flags for the flag
// fetch; the rest ignore the body.
Response goodAnswer() {
    // Version 2.0 has to stay above the one the update check claims to run, or a good answer would
    // look like a failure.
    return {200, R"(<rss xmlns:sparkle="s"><channel><item><enclosure url="https://example.org/q.deb"
                    sparkle:shortVersionString="2.0"/></item></channel></rss>)"};
}
Response flagsOff() {
    return {200, R"({"flags":{"timer-feature":{"enabled":false}}})"};
}

// What happened and what the user can do, for each kind of bad answer.
const QString redirectedFeedback =
    "The feedback server redirected your message, and Quillmere does not follow such a redirect, so nothing "
    "was delivered. The service may have moved: check its address in Quillmere.conf.";
const QString oversizedFeedback =
    "The feedback server answered with more than a reply may hold, so Quillmere cannot tell whether your "
    "message arrived. The address in Quillmere.conf may not be the feedback service's: check it before "
    "sending again.";
const QString unreachableFeedback =
    "Unable to connect to the feedback server. Please check your internet connection and try again.";
const QString redirectedDeletion =
    "The deletion server redirected the request, and Quillmere does not follow such a redirect, so nothing "
    "was delivered. The service may have moved: check its address in Quillmere.conf.";
const QString oversizedDeletion =
    "The deletion server answered with more than a reply may hold, so Quillmere cannot tell whether your "
    "request arrived. The address in Quillmere.conf may not be the deletion service's: check it before "
    "asking again.";
const QString unreachableDeletion = "Unable to connect. Check your internet connection.";

} // namespace

TEST(HostileServer, EveryRequestKindEndsBoundedAndReportsFailuresAsSuch) {
    struct Case {
        std::string kind;
        const char* fault;
        Response response; // what the server answers to the first request; "/after-redirect" answers well
        Outcome expected;
    };
    // A body without an end has to be stopped by the client's size limit.
    const Response endless{200, {}, {}, {}, {}, 64 * 1024};
    // A slow body keeps arriving, so a limit on silence alone would not end it; the deadline for
    // the whole request has to.
    const Response trickle{200, {}, {}, {}, Response::Trickle{1, 100}};
    // The handler below answers every request for /feed with the case's own response, so this
    // redirect leads back to itself.
    const Response loopBack = Response::redirect(307, "/feed");
    LoopbackHttpServer elsewhere; // another origin: the same machine on another port
    elsewhere.setHandler([](const auto&) { return goodAnswer(); });
    const QByteArray otherOrigin = elsewhere.url().toString().toUtf8() + "/after-redirect";

    // The texts differ by what is known: after a refused redirect nothing was delivered, while
    // after an oversized answer the message may have arrived. Under HTTP, 303 turns a POST into a
    // GET and 301 or 302 may do so, whereas 307 and 308 keep method and body.
    const Case cases[] = {
        {"feedback", "endless body", endless, {false, oversizedFeedback}},
        {"feedback by mail", "endless body", endless, {false, oversizedFeedback}},
        {"deletion", "endless body", endless, {false, oversizedDeletion}},
        {"analytics batch", "endless body", endless, {false, {}}},
        {"flags", "endless body", endless, {false, {}}},
        {"update check", "endless body", endless, {false, "The update feed is larger than 1048576 bytes."}},

        {"feedback", "trickle", trickle, {false, unreachableFeedback}},
        {"feedback by mail", "trickle", trickle, {false, unreachableFeedback}},
        {"deletion", "trickle", trickle, {false, unreachableDeletion}},
        {"analytics batch", "trickle", trickle, {false, {}}},
        {"flags", "trickle", trickle, {false, {}}},
        {"update check", "trickle", trickle, {false, "The update check did not finish within 1.5 seconds."}},

        // A POST repeated as a GET would arrive without its body.
        {"feedback", "301", Response::redirect(301, "/after-redirect"), {false, redirectedFeedback}},
        {"feedback", "302", Response::redirect(302, "/after-redirect"), {false, redirectedFeedback}},
        {"feedback by mail", "303", Response::redirect(303, "/after-redirect"), {false, redirectedFeedback}},
        {"deletion", "302", Response::redirect(302, "/after-redirect"), {false, redirectedDeletion}},
        {"analytics batch", "303", Response::redirect(303, "/after-redirect"), {false, {}}},
        {"flags", "301", Response::redirect(301, "/after-redirect"), {false, {}}},
        {"feedback", "307 keeps the body", Response::redirect(307, "/after-redirect"), {true, {}}},
        {"deletion", "308 keeps the body", Response::redirect(308, "/after-redirect"), {true, {}}},
        {"update check", "302 of a GET", Response::redirect(302, "/after-redirect"), {true, {}}},

        // The relay's credentials stay with its own origin; a request without any may go elsewhere.
        {"feedback by mail",
         "credentials to another origin",
         Response::redirect(307, otherOrigin),
         {false, redirectedFeedback}},
        {"feedback", "no credentials, another origin", Response::redirect(307, otherOrigin), {true, {}}},

        {"feedback", "redirect loop", loopBack, {false, redirectedFeedback}},
        {"update check", "redirect loop", loopBack, {false, "The update feed redirected too many times."}},
        {"flags", "308 keeps the body", Response::redirect(308, "/after-redirect"), {true, {}}},
    };
    // Qt's own complaints (a redirect loop made Qt report an "Internal problem") are counted too.
    const QStringList log = capturedLog([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind + ": " + c.fault);
            // A new store for each case: a timestamp, flag or feed address left by the one before
            // would change the result.
            TempEnv env;
            LoopbackHttpServer server;
            bool first = true;
            server.setHandler([&](const LoopbackHttpServer::Request& request) {
                // The exchange must come first, since it has to run on every request. With the two
                // sides swapped, an update check starting at /feed would leave the flag set, and
                // /after-redirect would get the fault once more.
                if (std::exchange(first, false) || request.path() == "/feed") return c.response;
                // A body with distinct_id is the flag fetch or another analytics call; everything
                // else gets the feed.
                return request.json().contains("distinct_id") ? flagsOff() : goodAnswer();
            });
            // The second server serves all cases and its list keeps growing, so what matters is
            // whether this case adds to it.
            const int reachedElsewhere = int(elsewhere.requests.size());
            const Outcome outcome = kinds.at(c.kind)(server.url().toString());
            EXPECT_EQ(outcome, c.expected);
            // Covers the followed redirects on this server too, so a POST repeated as a GET is
            // caught even when its outcome looks right.
            for (const auto& request : server.requests)
                EXPECT_EQ(request.method, c.kind == "update check" ? "GET" : "POST")
                    << "nothing goes without its body";
            // Plain feedback carries no credentials and is expected to reach the other origin, so
            // the check is limited to mail.
            if (c.kind == "feedback by mail") {
                EXPECT_EQ(elsewhere.requests.size(), reachedElsewhere)
                    << "the credentials went to another origin";
            }
        }
    });
    // Qt's messages usually begin with a class name such as QObject or with a category under qt. A
    // line of the program's own that starts with a capital Q would fail here as well.
    for (const QString& line : log)
        EXPECT_FALSE(line.startsWith('Q') || line.startsWith("qt.")) << line.toStdString();
}

// While the main thread is busy (as it is at start-up), Qt keeps reading on its own thread; without a read
// buffer set before a POST starts, an endless answer piled up in memory at the speed of the connection.
TEST(HostileServer, AnEndlessAnswerIsNotReadAheadWhileTheProgramIsBusy) {
    // The server needs its own thread: the main one is put to sleep below, and a server living
    // there would stop sending just when reading ahead is to be measured.
    QThread serving;
    QObject inThread;
    // Calls queued to this object run on the serving thread. They block the caller until done, so
    // the thread must already be running.
    inThread.moveToThread(&serving);
    serving.start();
    LoopbackHttpServer* server = nullptr;
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            // Created inside the call, so that the server and its sockets belong to the serving
            // thread.
            server = new LoopbackHttpServer;
            server->setHandler([](const auto&) { return Response{200, {}, {}, {}, {}, 64 * 1024}; });
        },
        Qt::BlockingQueuedConnection);
    // The server keeps its list on its own thread.
    const auto received = [&] {
        qsizetype count = 0;
        QMetaObject::invokeMethod(
            &inThread, [&] { count = server->requests.size(); }, Qt::BlockingQueuedConnection);
        return count;
    };
    // The order matters for the count below: the list is not cleared between rounds, so the POST
    // makes it 1 and the GET 2.
    for (const bool post : {true, false}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        Http::Request request;
        request.url = QUrl(server->url().toString() + "/answer");
        if (post) request.jsonBody = "{}";
        std::optional<Http::Answer> answer;
        Http::send(request, [&](const Http::Answer& a) { answer = a; });
        ASSERT_TRUE(waitUntil([&] { return received() == (post ? 1 : 2); })) << "the request is under way";
        // Measured once the request has reached the server, so the cost of setting up the
        // connection is not counted.
        const double before = residentMiB();
        // A plain sleep on purpose: waitUntil would run the event loop, and the program would no
        // longer be busy.
        QThread::msleep(1500);
        // 64 MiB in 1.5 seconds is about 43 MiB per second, so unchecked reading at a faster rate
        // would show. The server shares this process, so its buffers count too.
        EXPECT_LT(residentMiB() - before, 64) << "MiB read ahead while the main thread was busy";
        // With the event loop running again the client reads on, reaches its size limit and
        // reports that, not a timeout.
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->kind, Http::Answer::Kind::tooLarge);
    }
    // Deleted on the thread it belongs to, and before quit(), because the blocking call needs that
    // thread's event loop to answer.
    QMetaObject::invokeMethod(
        &inThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serving.quit();
    // A QThread must have finished before it is destroyed, which happens when this function
    // returns.
    serving.wait();
}
