/*
 * Checks how a message is delivered: as JSON to the feedback service, by mail when no service host
 * is set, or not at all when the configuration offers no usable road. The fixture joins a loopback
 * server, a limiter and its store, and its send() turns the asynchronous callback into a return
 * value. Tests then read the requests the server recorded and the limiter's timestamps, which grow
 * on a delivery and not on a failure. The last test builds mail payloads directly, without any
 * network.
 */
#include "services/FeedbackService.h"

#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "fakes/LoopbackHttpServer.h"
#include "services/FeedbackRateLimiter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// The message carries an ampersand, angle brackets and quotes, so that any escaping on the way
// would show. The true asks for diagnostics to be included.
const FeedbackData typed{QStringLiteral("Ada"), QStringLiteral("ada@example.org"),
                         QStringLiteral("The clock & <timer> \"overlap\""), true, QStringLiteral("id-42")};

class Delivery : public ::testing::Test {
protected:
    FeedbackServiceConfig proxy() const { return {server.url().toString(), {}, {}, {}, {}, {}, {}}; }
    // The service host is left empty, which is what selects the mail road.
    FeedbackServiceConfig mail() const {
        return {{},
                server.url().toString(),
                "help@example.org",
                "noreply@example.org",
                "anon@example.org",
                "key",
                "secret"};
    }
    // Sends and waits for the answer; the error, if any.
    std::optional<FeedbackError> send(const FeedbackServiceConfig& config, const FeedbackData& data = typed) {
        // The diagnostics come from a function handed in, so the body can be compared with a fixed
        // text instead of this machine's facts.
        FeedbackService service(config, limiter, [] { return QStringLiteral("Linux: 6.1\nHostname: desk"); });
        // The outer optional tells whether the callback ran, the inner one whether it brought an
        // error. A success is therefore a filled outer optional around an empty inner one.
        std::optional<std::optional<FeedbackError>> outcome;
        service.submitFeedback(data, [&](std::optional<FeedbackError> error) { outcome = error; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 10000));
        // If the callback never came, an error is returned, so that a send without an end cannot
        // pass for a success.
        return outcome.value_or(FeedbackError::invalidResponse());
    }
    QJsonObject lastBody() const {
        // With no request recorded the index is -1, for which value() gives a default request, and
        // the result is an empty object.
        return QJsonDocument::fromJson(server.requests.value(server.requests.size() - 1).body).object();
    }

    // Declared first, so it is set up before the server and the limiter and torn down after them.
    TempEnv env;
    LoopbackHttpServer server;
    FeedbackRateLimiter limiter;
};
} // namespace

TEST_F(Delivery, TheServiceGetsFiveStringsAndTheSendCounts) {
    EXPECT_EQ(send(proxy()), std::nullopt);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].path(), "/feedback");
    EXPECT_EQ(server.requests[0].headers.value("content-type"), "application/json");
    EXPECT_FALSE(server.requests[0].headers.contains("authorization"));
    const QJsonObject body = lastBody();
    // QJsonObject returns its keys sorted, so this list also proves that no further field is sent.
    EXPECT_EQ(body.keys(), (QStringList{"diagnostics", "email", "message", "name", "posthog_id"}));
    EXPECT_EQ(body.value("message").toString(), typed.message) << "sent as typed, without escaping";
    EXPECT_EQ(body.value("diagnostics").toString(), "Linux: 6.1\nHostname: desk");
    EXPECT_EQ(body.value("posthog_id").toString(), "id-42");
    EXPECT_EQ(limiter.loadTimestamps().size(), 1);

    // Goes out right after the first send: submitFeedback records deliveries but does not itself
    // refuse one inside the minute gap. The false leaves the diagnostics empty even though the
    // service has a function to collect them.
    FeedbackData bare{{}, {}, QStringLiteral("Hi there"), false, {}};
    server.queue({201});
    EXPECT_EQ(send(proxy(), bare), std::nullopt) << "any 2xx is success";
    for (const char* key : {"name", "email", "diagnostics", "posthog_id"})
        EXPECT_EQ(lastBody().value(key), QJsonValue(QString())) << key << " is an empty string";
}

TEST_F(Delivery, FailuresAreReportedAndDoNotCount) {
    server.queue({500});
    const auto error = send(proxy());
    EXPECT_EQ(error, FeedbackError::serverError(500));
    EXPECT_EQ(error->userMessage(), "The server returned an error (code 500). Please try again later.");
    EXPECT_TRUE(limiter.loadTimestamps().isEmpty());

    // Names under .invalid never resolve, so following this redirect would end in a network error
    // and not in the refusal expected here.
    server.queue({302, {}, {{"Location", "http://feedback.example.invalid/feedback"}}});
    EXPECT_EQ(send(proxy()), FeedbackError::redirectRefused()) << "no redirect to plain http elsewhere";
    // The queued answer serves one request; the repeated POST to /moved then gets the server's
    // usual success.
    server.queue({307, {}, {{"Location", (server.url().toString() + "/moved").toUtf8()}}});
    EXPECT_EQ(send(proxy()), std::nullopt) << "a redirect on this machine is followed";
    EXPECT_EQ(server.requests.last().path(), "/moved");

    FeedbackServiceConfig closed = proxy();
    // Port 1 normally has no listener, so the connection is refused at once.
    closed.servicesHost = QStringLiteral("http://127.0.0.1:1");
    EXPECT_EQ(send(closed), FeedbackError::networkError());
    EXPECT_EQ(
        FeedbackError::networkError().userMessage(),
        "Unable to connect to the feedback server. Please check your internet connection and try again.");
    EXPECT_EQ(limiter.loadTimestamps().size(), 1) << "only the followed redirect was delivered";
}

TEST_F(Delivery, NothingLeavesWithoutAUsableRoad) {
    const qsizetype before = server.requests.size();
    // Plain http is accepted for the loopback server in proxy() but refused for another host.
    FeedbackServiceConfig plainHttp = proxy();
    plainHttp.servicesHost = QStringLiteral("http://feedback.example.org");
    FeedbackServiceConfig noKey = mail();
    // Mail needs both halves of the key pair; with one empty the road counts as not configured.
    noKey.mailjetSecretKey.clear();
    FeedbackServiceConfig badRelay = mail();
    badRelay.mailApiHost = QStringLiteral("http://relay.example.org");
    // An address that is refused is said as such, not as a bad answer; a road that is missing is no road.
    const std::pair<FeedbackServiceConfig, FeedbackError> cases[] = {
        {plainHttp, FeedbackError::refusedAddress()},
        {badRelay, FeedbackError::refusedAddress()},
        {noKey, FeedbackError::notConfigured()},
        {FeedbackServiceConfig{}, FeedbackError::notConfigured()},
    };
    // These failures arrive through the same callback as network ones, so send() needs no special
    // case.
    for (const auto& [config, expected] : cases)
        EXPECT_EQ(send(config), expected);
    EXPECT_EQ(FeedbackError::invalidResponse().userMessage(),
              "Received an invalid response from the server. Please try again.");
    EXPECT_EQ(server.requests.size(), before);
    EXPECT_TRUE(limiter.loadTimestamps().isEmpty());
}

TEST_F(Delivery, WithoutAServiceHostFeedbackGoesByMail) {
    EXPECT_EQ(send(mail()), std::nullopt);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path(), "/v3.1/send");
    // HTTP Basic authentication: the two keys joined by a colon, in Base64.
    EXPECT_EQ(server.requests[0].headers.value("authorization"),
              "Basic " + QByteArray("key:secret").toBase64());
    const QJsonObject message = lastBody().value("Messages").toArray().first().toObject();
    EXPECT_EQ(message.value("To").toArray().first().toObject().value("Email").toString(), "help@example.org");
    EXPECT_EQ(message.value("From").toObject().value("Email").toString(), "noreply@example.org");
    // The mail is sent from the configured address, and the writer's own goes into ReplyTo so that
    // an answer reaches them.
    EXPECT_EQ(message.value("ReplyTo").toObject().value("Email").toString(), "ada@example.org");
    EXPECT_EQ(limiter.loadTimestamps().size(), 1);
}

TEST(FeedbackEmail, TheMessageEscapesHtmlAndFillsInAnonymousSenders) {
    TempEnv env;
    FeedbackRateLimiter limiter;
    // No collector is given, since buildEmailPayload takes the diagnostics text as an argument.
    FeedbackService service({{}, {}, "help@example.org", "noreply@example.org", "anon@example.org", "k", "s"},
                            limiter, {});
    // The arguments are name, email, message, diagnostics and id. Name and email are empty here,
    // so both fall back to the anonymous sender.
    const QJsonObject message = service
                                    .buildEmailPayload({}, {}, QStringLiteral("a & b < c > d\nnext"),
                                                       QStringLiteral("x <y>\nz"), QStringLiteral("<id>"))
                                    .value("Messages")
                                    .toArray()
                                    .first()
                                    .toObject();
    EXPECT_EQ(message.value("ReplyTo").toObject(),
              (QJsonObject{{"Email", "anon@example.org"}, {"Name", "Anonymous User"}}));
    // Each special character is escaped once. A newline in the message becomes a line break tag,
    // while one in the diagnostics stays, because preformatted text keeps it.
    EXPECT_EQ(message.value("HTMLPart").toString(),
              "<h3>Feedback from Quillmere</h3>\n<p><strong>From:</strong> Anonymous User</p>\n"
              "<p><strong>Email:</strong> anon@example.org</p>\n"
              "<p><strong>PostHog Reference:</strong> &lt;id&gt;</p>\n<p><strong>Message:</strong></p>\n"
              "<p>a &amp; b &lt; c &gt; d<br>next</p><hr>\n<h4>Diagnostic Information:</h4>\n"
              "<pre>x &lt;y&gt;\nz</pre>");
    EXPECT_EQ(
        message.value("TextPart").toString(),
        "Feedback from Quillmere\n\nFrom: Anonymous User\nEmail: anon@example.org\nPostHog Reference: <id>"
        "\n\nMessage:\na & b < c > d\nnext\n\n--- Diagnostic Information ---\nx <y>\nz");

    // Empty diagnostics drop their whole section, heading included, from both parts. The name is
    // escaped in the HTML part and left raw in ReplyTo, which is a JSON field and not markup.
    const QJsonObject named =
        service
            .buildEmailPayload(QStringLiteral("<b>Eve</b>"), QStringLiteral("e&v@x.org"),
                               QStringLiteral("hi"), {}, QStringLiteral("id"))
            .value("Messages")
            .toArray()
            .first()
            .toObject();
    EXPECT_TRUE(
        named.value("HTMLPart").toString().contains("<strong>From:</strong> &lt;b&gt;Eve&lt;/b&gt;</p>"));
    EXPECT_TRUE(named.value("HTMLPart").toString().contains("<strong>Email:</strong> e&amp;v@x.org</p>"));
    EXPECT_FALSE(named.value("HTMLPart").toString().contains("Diagnostic"));
    EXPECT_FALSE(named.value("TextPart").toString().contains("Diagnostic"));
    EXPECT_EQ(named.value("ReplyTo").toObject().value("Name").toString(), "<b>Eve</b>");

    // A subject quotes up to 50 characters of the message; a 51st is replaced by three dots. The
    // thumbs show that characters are counted, not code units: 50 of them are 100 units and no
    // pair is split.
    const QString fifty = QString(50, QLatin1Char('m'));
    const std::pair<QString, QString> subjects[] = {
        {fifty, "Quillmere Feedback: " + fifty},
        {fifty + "n", "Quillmere Feedback: " + fifty + "..."},
        {QString::fromUtf8("👍").repeated(51),
         "Quillmere Feedback: " + QString::fromUtf8("👍").repeated(50) + "..."},
    };
    for (const auto& [text, subject] : subjects)
        EXPECT_EQ(service.buildEmailPayload({}, {}, text, {}, {})
                      .value("Messages")
                      .toArray()
                      .first()
                      .toObject()
                      .value("Subject")
                      .toString(),
                  subject);
}
