#pragma once

#include "services/AnalyticsBackend.h"

#include <QMutex>
#include <QVariantMap>

// The analytics client behind the wrapper. With no service configured (no host or no project key) it is
// inert: it records and sends nothing, and flags answer from the local overrides alone.
class AnalyticsClient : public AnalyticsBackend {
public:
    AnalyticsClient();
    ~AnalyticsClient() override;

    // Host and project key from the user defaults ("analytics/host", "analytics/projectKey"), falling back
    // to the values the build was configured with.
    static AnalyticsConfiguration configuredSettings();

    void configure(const AnalyticsConfiguration& configuration) override;
    void disableCapture() override;
    void enableCapture() override;
    void registerSuperProperties(const QVariantMap& properties) override;
    void identifyUser(const QString& distinctId, const AnalyticsProperties& personProperties) override;
    void captureEvent(const QString& event, const AnalyticsProperties& properties) override;
    QString distinctIdentifier() const override;
    bool isFlagEnabled(const QString& flag) const override;
    void reloadFlags(std::function<void()> completion) override;

private:
    bool capturing = true;
    QVariantMap superProperties;
    mutable QMutex distinctIdLock;
    QString distinctId;
};
