#pragma once

#include "platform/common/Http.h"
#include "services/AnalyticsBackend.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

// The analytics client behind the wrapper: it queues records in memory and posts them in batches to the
// analytics service's public capture API, and asks the service for the feature flags of this installation.
// With no service configured (no host or no project key) or an address it may not use, it is inert: it
// records and sends nothing, and flags answer from the local overrides and the last fetched flags.
// Everything runs on the main thread's event loop; only distinctIdentifier may be read from any thread.
class AnalyticsClient : public AnalyticsBackend {
public:
    struct Limits {
        int batchSize = 20;          // a batch goes as soon as this many records wait
        int flushIntervalMs = 10000; // and at this interval otherwise
        int queueCapacity = 1000;    // beyond it the oldest records are dropped
        int quitWaitMs = 2000;       // how long the last send may hold up quitting
        int requestTimeoutMs = 10000;
    };

    explicit AnalyticsClient(Limits limits);
    AnalyticsClient();
    ~AnalyticsClient() override;

    // Host and project key from the user defaults ("analytics/host", "analytics/projectKey"), falling back
    // to the values the build was configured with.
    static AnalyticsConfiguration configuredSettings();
    // https anywhere; plain http only to this machine.
    static bool isAcceptableAddress(const QUrl& url);
    static bool namesUsableService(const AnalyticsConfiguration& configuration);

    void configure(const AnalyticsConfiguration& configuration) override;
    void disableCapture() override;
    void enableCapture() override;
    void registerSuperProperties(const QVariantMap& properties) override;
    void identifyUser(const QString& distinctId, const AnalyticsProperties& personProperties) override;
    void captureEvent(const QString& event, const AnalyticsProperties& properties) override;
    QString distinctIdentifier() const override;
    bool isFlagEnabled(const QString& flag) const override;
    void reloadFlags(std::function<void()> completion) override;
    void flushBeforeQuit() override;

    bool isActive() const { return network != nullptr; }
    int queuedRecords() const { return int(queue.size()); }

private:
    void enqueue(const QString& event, const QString& distinctId, QVariantMap properties);
    void sendBatch();
    void post(const QString& path, const QJsonObject& body, bool keepAnswer,
              std::function<void(const Http::Answer&)> done, const QString& query = {});
    void storeFlags(const QByteArray& answer);
    QString recordingId() const;

    Limits limits;
    QUrl host;
    QString projectKey;
    bool personProfiles = true;
    bool configured = false;
    bool capturing = true;
    QVariantMap superProperties;
    QList<QJsonObject> queue;
    int inFlight = 0; // records at the front of the queue that the current request carries
    bool lastBatchFailed = false;
    QPointer<QNetworkAccessManager> network;
    QPointer<QTimer> flushTimer;
    QString fallbackId; // records made before any identify go under this per-run id
    mutable QMutex distinctIdLock;
    QString distinctId;
};
