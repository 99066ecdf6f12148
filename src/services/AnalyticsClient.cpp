#include "services/AnalyticsClient.h"

#include "platform/UserDefaults.h"

#include <QMutexLocker>

namespace {
const QString overridePrefix = QStringLiteral("analytics/flagOverrides/");
} // namespace

AnalyticsClient::AnalyticsClient() = default;
AnalyticsClient::~AnalyticsClient() = default;

AnalyticsConfiguration AnalyticsClient::configuredSettings() {
    AnalyticsConfiguration configuration;
    configuration.host =
        UserDefaults::value(QStringLiteral("analytics/host"), QStringLiteral(QUILLMERE_ANALYTICS_HOST))
            .toString()
            .trimmed();
    configuration.projectKey = UserDefaults::value(QStringLiteral("analytics/projectKey"),
                                                   QStringLiteral(QUILLMERE_ANALYTICS_PROJECT_KEY))
                                   .toString()
                                   .trimmed();
    return configuration;
}

void AnalyticsClient::configure(const AnalyticsConfiguration&) {}

void AnalyticsClient::disableCapture() {
    capturing = false;
}

void AnalyticsClient::enableCapture() {
    capturing = true;
}

void AnalyticsClient::registerSuperProperties(const QVariantMap& properties) {
    superProperties.insert(properties);
}

void AnalyticsClient::identifyUser(const QString& id, const AnalyticsProperties&) {
    QMutexLocker locker(&distinctIdLock);
    distinctId = id;
}

void AnalyticsClient::captureEvent(const QString&, const AnalyticsProperties&) {}

QString AnalyticsClient::distinctIdentifier() const {
    QMutexLocker locker(&distinctIdLock);
    return distinctId;
}

bool AnalyticsClient::isFlagEnabled(const QString& flag) const {
    return UserDefaults::value(overridePrefix + flag, false).toBool();
}

void AnalyticsClient::reloadFlags(std::function<void()> completion) {
    if (completion) completion();
}
