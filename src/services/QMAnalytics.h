#pragma once

#include "services/AnalyticsBackend.h"

#include <QList>
#include <QString>
#include <concepts>
#include <memory>
#include <utility>

class AppConfig;

// A value that describes itself as one analytics event: a name and its properties.
template <typename T>
concept QMAnalyticsProvider = requires(const T& value) {
    { value.analyticsProperties() } -> std::convertible_to<std::pair<QString, QVariantMap>>;
};

// The one object every part of the program records usage events through. Until the user's privacy
// choice is known it holds events and the identify back in memory; the choice then sends or drops them.
// Main thread only; distinctIdentifier of the backend may be read from any thread.
class QMAnalytics {
public:
    struct BufferedEvent {
        QString event;
        AnalyticsProperties properties;
    };
    struct PendingIdentify {
        QString distinctId;
        AnalyticsProperties userProperties;
    };

    QMAnalytics(std::unique_ptr<AnalyticsBackend> backend, AppConfig& config);
    ~QMAnalytics();

    static QMAnalytics& shared();
    AnalyticsBackend& backend() const { return *client; }
    // Puts another client in place and starts afresh (tests put an in-memory one here); returns the one
    // it replaces.
    std::unique_ptr<AnalyticsBackend> replaceBackend(std::unique_ptr<AnalyticsBackend> backend);

    void setUp();
    void capture(const QString& event, const AnalyticsProperties& properties = std::nullopt);
    template <QMAnalyticsProvider Provider> void capture(const Provider& provider) {
        auto [event, properties] = provider.analyticsProperties();
        capture(event, properties);
    }
    void trackAppLaunch(bool runAtStartup, bool accessibility, bool inputMonitoring, bool screenRecording);
    void trackAction(const QString& event, bool isHotkey, bool isDismissal, bool dismissedByDistance,
                     bool dismissedByClick);
    void trackPrefTabView(const QString& tabName);
    void identifyAnonymousUser();
    static QString anonymousUserID();
    void applyConsent();
    void discardBuffer();

    const QList<BufferedEvent>& eventBuffer() const { return buffer; }
    const std::optional<PendingIdentify>& pendingIdentify() const { return identify; }
    bool isBuffering() const { return buffering; }

    // The operating system's human-readable version, as the person property and super property carry it.
    static QString osVersion();

private:
    void flushBuffer();
    void registerSuperProperties();
    void dropHeldBack();

    std::unique_ptr<AnalyticsBackend> client;
    AppConfig& config;
    QList<BufferedEvent> buffer;
    std::optional<PendingIdentify> identify;
    bool buffering = false;
    // A refusal made in this run that the settings file did not take.
    bool unsavedRefusal = false;
};
