/*
 * Sends one piece of feedback as JSON over HTTP, and builds the diagnostics text and the e-mail
 * that may go with it. submitFeedback picks the road: the feedback service when its host is set,
 * else the e-mail relay. Either way the HTTP answer goes through judged, which turns it into an
 * error or none, and then to finish, which records a delivery and calls the completion on the main
 * thread. Early refusals end in finish too. The rate limiter is only told of deliveries here;
 * canSubmit is not asked.
 */
#include "services/FeedbackService.h"

#include "platform/common/Http.h"
#include "platform/common/RunOnMain.h"
#include "platform/common/WebAddress.h"
#include "services/DiagnosticFacts.h"
#include "services/FeedbackRateLimiter.h"
#include "services/UserCharacters.h"
#include "settings/AppConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <charconv>
#include <cmath>

namespace {
// 1,073,741,824 bytes, so the memory line counts in units of two to the thirtieth.
constexpr std::uint64_t gibibyte = std::uint64_t(1) << 30;
constexpr int subjectLength = 50;

// A setting that was never stored reads as false.
QString boolText(std::optional<bool> value) {
    return value.value_or(false) ? QStringLiteral("true") : QStringLiteral("false");
}

// The shortest decimal that reads back as the same number, always with a fractional part ("5.0").
QString shortestDecimal(double value) {
    // Infinities and not-a-number have no useful decimal, so they come out as "0.0".
    if (!std::isfinite(value)) value = 0;
    char buffer[64];
    const double magnitude = std::abs(value);
    // Inside these bounds fixed notation stays short enough for the buffer. 5 gives "5" and then
    // gains ".0", 0.25 stays as it is, and 1e16 falls outside and becomes "1e+16".
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (plain && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

// None stands for delivered, which takes a status from 200 to 299; 204 passes and 304 is a server
// error carrying that number. A transport failure and a passed deadline are reported alike.
std::optional<FeedbackError> judged(const Http::Answer& answer) {
    switch (answer.kind) {
    case Http::Answer::Kind::status:
        if (answer.status >= 200 && answer.status <= 299) return std::nullopt;
        return FeedbackError::serverError(answer.status);
    case Http::Answer::Kind::transportFailure:
    case Http::Answer::Kind::deadlinePassed:
        return FeedbackError::networkError();
    case Http::Answer::Kind::refusedRedirect:
        return FeedbackError::redirectRefused();
    case Http::Answer::Kind::tooLarge:
        return FeedbackError::answerTooLarge();
    case Http::Answer::Kind::notHttp:
        break;
    }
    return FeedbackError::invalidResponse();
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString diagnosticsNow() {
    return FeedbackService::collectDiagnostics(DiagnosticFacts::current(),
                                               AppConfig::shared().loadSettings());
}
} // namespace

// The limiter is held by reference and must outlive the service.
FeedbackService::FeedbackService(FeedbackServiceConfig config, FeedbackRateLimiter& limiter,
                                 DiagnosticsSource diagnostics)
    : config(std::move(config))
    , limiter(limiter)
    , diagnostics(std::move(diagnostics)) {}

FeedbackService& FeedbackService::shared() {
    // The limiter's static is complete before this one is, so it is destroyed after it.
    static FeedbackService service(FeedbackServiceConfig::fromSettingsAndEnvironment(),
                                   FeedbackRateLimiter::shared(), diagnosticsNow);
    return service;
}

QUrl FeedbackService::proxyEndpoint() const {
    return WebAddress::serviceURL(config.servicesHost, QStringLiteral("/feedback"));
}

QUrl FeedbackService::mailEndpoint() const {
    // Gives an invalid address when a credential or a mail address is missing. submitFeedback has
    // checked these through isConfigured already, so there an invalid result comes from the host.
    if (config.mailjetAPIKey.isEmpty() || config.mailjetSecretKey.isEmpty() ||
        config.recipientEmail.isEmpty() || config.senderEmail.isEmpty())
        return {};
    return WebAddress::serviceURL(config.mailApiHost, QStringLiteral("/v3.1/send"));
}

bool FeedbackService::isConfigured() const {
    return config.hasRoad();
}

// A configured service host settles the road: when its address is refused the send ends with that
// error and does not fall back to e-mail. The diagnostics source runs only when the user agreed to
// include them.
void FeedbackService::submitFeedback(const FeedbackData& data, Completion done) {
    if (!isConfigured()) return finish(FeedbackError::notConfigured(), done);
    const QString diagnosticsText = data.includeDiagnostics ? diagnostics() : QString();
    if (!config.servicesHost.isEmpty()) {
        const QUrl url = proxyEndpoint();
        if (!url.isValid()) return finish(FeedbackError::refusedAddress(), done);
        return sendViaProxy(url, data, diagnosticsText, std::move(done));
    }
    const QUrl url = mailEndpoint();
    if (!url.isValid()) return finish(FeedbackError::refusedAddress(), done);
    sendViaEmailAPI(
        url, buildEmailPayload(data.name, data.email, data.message, diagnosticsText, data.posthogDistinctID),
        std::move(done));
}

void FeedbackService::finish(std::optional<FeedbackError> error, const Completion& done) {
    // The limit counts deliveries, whether or not anyone still waits for the answer.
    if (!error) limiter.recordSubmission();
    // The completion is copied into the posted call, because the reference may be gone by the time
    // it runs. Recording comes first, so a completion that asks the limiter already finds this
    // send counted.
    runOnMain([done, error] { done(error); });
}

void FeedbackService::sendViaProxy(const QUrl& url, const FeedbackData& data, const QString& diagnosticsText,
                                   Completion done) {
    // All five keys are present in each request; without diagnostics that text is just empty.
    const QJsonObject body{{"name", data.name},
                           {"email", data.email},
                           {"message", data.message},
                           {"diagnostics", diagnosticsText},
                           {"posthog_id", data.posthogDistinctID}};
    // The callback uses this object, so the service must still exist when the answer arrives.
    Http::postJson(
        url, compact(body), {}, timeout,
        [this, done = std::move(done)](const Http::Answer& answer) { finish(judged(answer), done); });
}

void FeedbackService::sendViaEmailAPI(const QUrl& url, const QJsonObject& payload, Completion done) {
    // HTTP Basic authentication: user and password joined by a colon, then encoded as base64.
    const QByteArray credentials =
        (config.mailjetAPIKey + QLatin1Char(':') + config.mailjetSecretKey).toUtf8();
    const Http::Headers headers{{"Authorization", "Basic " + credentials.toBase64()}};
    Http::postJson(
        url, compact(payload), headers, timeout,
        [this, done = std::move(done)](const Http::Answer& answer) { finish(judged(answer), done); });
}

QString FeedbackService::htmlEscaped(const QString& text, bool lineBreaks) {
    QString escaped = text;
    // The ampersand goes first; done last, it would turn the "&lt;" made from "<" into "&amp;lt;".
    // Quotes stay, so the result suits element text and not attribute values.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // Comes after the angle brackets are replaced, or the inserted tags would be escaped as well.
    if (lineBreaks) escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return escaped;
}

QJsonObject FeedbackService::buildEmailPayload(const QString& name, const QString& email,
                                               const QString& message, const QString& diagnosticsText,
                                               const QString& distinctID) const {
    // Without an address from the user the fallback serves both as reply address and as the one
    // shown in the body.
    const QString replyTo = email.isEmpty() ? config.replyToFallback : email;
    const QString sender = name.isEmpty() ? QStringLiteral("Anonymous User") : name;
    // Each piece fills its own single placeholder before the pieces are joined, so a "%1" typed by
    // the user is not taken for a placeholder.
    QString html = QStringLiteral("<h3>Feedback from Quillmere</h3>\n") +
                   QStringLiteral("<p><strong>From:</strong> %1</p>\n").arg(htmlEscaped(sender, false)) +
                   QStringLiteral("<p><strong>Email:</strong> %1</p>\n").arg(htmlEscaped(replyTo, false)) +
                   QStringLiteral("<p><strong>PostHog Reference:</strong> %1</p>\n")
                       .arg(htmlEscaped(distinctID, false)) +
                   QStringLiteral("<p><strong>Message:</strong></p>\n") +
                   QStringLiteral("<p>%1</p>").arg(htmlEscaped(message, true));
    QString text = QStringLiteral("Feedback from Quillmere\n\nFrom: ") + sender +
                   QStringLiteral("\nEmail: ") + replyTo + QStringLiteral("\nPostHog Reference: ") +
                   distinctID + QStringLiteral("\n\nMessage:\n") + message;
    if (!diagnosticsText.isEmpty()) {
        // The pre element keeps line feeds, so none are turned into breaks.
        html += QStringLiteral("<hr>\n<h4>Diagnostic Information:</h4>\n<pre>%1</pre>")
                    .arg(htmlEscaped(diagnosticsText, false));
        text += QStringLiteral("\n\n--- Diagnostic Information ---\n") + diagnosticsText;
    }
    // A message of 50 characters is quoted whole; one of 51 gives its first 50 and then the dots.
    QString subject = QStringLiteral("Quillmere Feedback: ") + UserCharacters::prefix(message, subjectLength);
    if (UserCharacters::count(message) > subjectLength) subject += QStringLiteral("...");
    const QJsonObject mail{
        {"From", QJsonObject{{"Email", config.senderEmail}, {"Name", "Quillmere Feedback"}}},
        {"ReplyTo", QJsonObject{{"Email", replyTo}, {"Name", sender}}},
        {"To", QJsonArray{QJsonObject{{"Email", config.recipientEmail}, {"Name", "Quillmere Support"}}}},
        {"Subject", subject},
        {"HTMLPart", html},
        {"TextPart", text}};
    return QJsonObject{{"Messages", QJsonArray{mail}}};
}

QString FeedbackService::collectDiagnostics(const DiagnosticFacts& facts, const Settings& settings) {
    QStringList lines;
    // The version line needs both parts and is left out when either is unknown.
    if (!facts.shortVersion.isEmpty() && !facts.bundleVersion.isEmpty())
        lines
            << QStringLiteral("App Version: Quillmere v%1 (%2)").arg(facts.shortVersion, facts.bundleVersion);
    lines << QStringLiteral("Linux: ") + facts.kernelRelease << QStringLiteral("Hostname: ") + facts.hostName
          << QStringLiteral("CPU Count: %1").arg(facts.processorCount)
          << QStringLiteral("Memory: %1 GB").arg(facts.memoryBytes / gibibyte)
          << QStringLiteral("Displays: %1").arg(facts.displays.size());
    for (qsizetype i = 0; i < facts.displays.size(); ++i)
        lines << QStringLiteral("  Display %1: %2\u00d7%3")
                     .arg(i + 1)
                     .arg(facts.displays[i].width())
                     .arg(facts.displays[i].height());
    // The leading line feed leaves a blank line before the settings.
    lines << QStringLiteral("\nSettings:") << settingsSummary(settings);
    const QString text = lines.join(QLatin1Char('\n'));
    // A text exactly at the limit passes whole. The notice is added after the cut, so a truncated
    // result is somewhat longer than the limit.
    if (UserCharacters::count(text) <= maxDiagnosticSize) return text;
    return UserCharacters::prefix(text, maxDiagnosticSize) +
           QStringLiteral("\n\n[Diagnostic data truncated to %1 bytes]").arg(maxDiagnosticSize);
}

// Absent values print as their fallback, a missing blur as "0.0"; only the clock format line is
// dropped when nothing is stored.
QString FeedbackService::settingsSummary(const Settings& settings) {
    QStringList lines{
        QStringLiteral("  Spotlight Diameter: %1").arg(settings.spotlightDiameter),
        QStringLiteral("  Blur Amount: ") + shortestDecimal(settings.spotlightBlurAmount.value_or(0)),
        QStringLiteral("  Cursor Apps Automatic: ") + boolText(settings.cursorAppListIsAutomatic),
        QStringLiteral("  Show Clock: ") + boolText(settings.cursorAdditionShowClock)};
    if (settings.clockFormatEnum) lines << QStringLiteral("  Clock Format: ") + *settings.clockFormatEnum;
    return lines.join(QLatin1Char('\n'));
}
