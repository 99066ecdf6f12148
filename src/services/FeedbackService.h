#pragma once

#include "services/FeedbackData.h"
#include "services/FeedbackError.h"
#include "services/FeedbackServiceConfig.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class FeedbackRateLimiter;
struct DiagnosticFacts;
struct Settings;

// Delivers feedback to the maker: one JSON request to the feedback service, or, when no service host
// is configured, an e-mail through the relay. A successful send is recorded with the rate limiter.
class FeedbackService {
public:
    // Runs on the main thread once the send has ended; no error means delivered.
    using Completion = std::function<void(std::optional<FeedbackError>)>;
    using DiagnosticsSource = std::function<QString()>;

    FeedbackService(FeedbackServiceConfig config, FeedbackRateLimiter& limiter,
                    DiagnosticsSource diagnostics);
    static FeedbackService& shared();

    static constexpr int maxDiagnosticSize = 10240;
    static constexpr int timeoutMilliseconds = 60000;
    // How long a send may take in all, however slowly the answer comes; tests shorten it.
    std::chrono::milliseconds timeout{timeoutMilliseconds};

    void submitFeedback(const FeedbackData& data, Completion done);
    // False when this build names neither a feedback service nor a complete e-mail relay.
    bool isConfigured() const;

    static QString collectDiagnostics(const DiagnosticFacts& facts, const Settings& settings);
    static QString settingsSummary(const Settings& settings);
    // The relay's message: sender, reply address, recipient, subject, HTML and text parts.
    QJsonObject buildEmailPayload(const QString& name, const QString& email, const QString& message,
                                  const QString& diagnostics, const QString& distinctID) const;
    // Replaces &, < and > (and line feeds, when asked) so that text shows as itself in HTML.
    static QString htmlEscaped(const QString& text, bool lineBreaks);

    // The two roads; invalid addresses when a road cannot be taken.
    QUrl proxyEndpoint() const;
    QUrl mailEndpoint() const;

private:
    void sendViaProxy(const QUrl& url, const FeedbackData& data, const QString& diagnostics, Completion done);
    void sendViaEmailAPI(const QUrl& url, const QJsonObject& payload, Completion done);
    void finish(std::optional<FeedbackError> error, const Completion& done);

    FeedbackServiceConfig config;
    FeedbackRateLimiter& limiter;
    DiagnosticsSource diagnostics;
};
