#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// An event's properties: absent is not the same as an empty map, and the client is told which.
using AnalyticsProperties = std::optional<QVariantMap>;

// What set-up hands to the analytics client.
struct AnalyticsConfiguration {
    enum class PersonProfileMode { identifiedOnly, always };
    QString projectKey;
    QString host;
    PersonProfileMode personProfileMode = PersonProfileMode::always;
};

// The product-analytics client as the wrapper and the rest of the program drive it. Everything is
// called on the main thread, except distinctIdentifier, which any thread may read, and the completion
// of reloadFlags, which may run on any thread.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;

    virtual void configure(const AnalyticsConfiguration& configuration) = 0;
    // While capture is disabled the client records and sends nothing.
    virtual void disableCapture() = 0;
    virtual void enableCapture() = 0;
    // Attached to every event recorded after this call; an event's own properties win.
    virtual void registerSuperProperties(const QVariantMap& properties) = 0;
    // Later events belong to distinctId; the person properties are set on that person.
    virtual void identifyUser(const QString& distinctId, const AnalyticsProperties& personProperties) = 0;
    // One event, stamped with the time of this call.
    virtual void captureEvent(const QString& event, const AnalyticsProperties& properties) = 0;
    // The id events are recorded under; empty until the first identify.
    virtual QString distinctIdentifier() const = 0;
    virtual bool isFlagEnabled(const QString& flag) const = 0;
    // Fetches the flags again; the completion runs exactly once, also when the fetch fails.
    virtual void reloadFlags(std::function<void()> completion) = 0;
};
