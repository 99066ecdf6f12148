#include "services/QMAnalytics.h"

#include "platform/common/UserDefaults.h"
#include "services/AnalyticsClient.h"
#include "services/AnalyticsEvents.h"
#include "settings/AppConfig.h"

#include <QSysInfo>
#include <QUuid>

namespace {
const QString anonymousUserIDKey = QStringLiteral("com.quillmere.analytics.anonymousUserID");
// Events held back wait in memory as long as the privacy choice is open, which may be for weeks: as many as
// the client's send queue holds, the oldest going first.
const qsizetype heldBackCapacity = AnalyticsClient::Limits{}.queueCapacity;
} // namespace

QMAnalytics::QMAnalytics(std::unique_ptr<AnalyticsBackend> backend, AppConfig& config)
    : client(std::move(backend))
    , config(config) {}

QMAnalytics::~QMAnalytics() = default;

QMAnalytics& QMAnalytics::shared() {
    static QMAnalytics analytics(std::make_unique<AnalyticsClient>(), AppConfig::shared());
    return analytics;
}

std::unique_ptr<AnalyticsBackend> QMAnalytics::replaceBackend(std::unique_ptr<AnalyticsBackend> backend) {
    std::swap(client, backend);
    dropHeldBack();
    return backend;
}

QString QMAnalytics::osVersion() {
    return QSysInfo::prettyProductName();
}

void QMAnalytics::setUp() {
    client->configure(AnalyticsClient::configuredSettings());
    registerSuperProperties();
    if (config.loadSettings().privacyConsentDate) {
        applyConsent();
        return;
    }
    client->disableCapture();
    buffering = true;
}

void QMAnalytics::registerSuperProperties() {
    client->registerSuperProperties(
        {{AnalyticsProperty::osVersion, osVersion()},
         {AnalyticsProperty::cpuArchitecture, QSysInfo::currentCpuArchitecture()}});
}

void QMAnalytics::capture(const QString& event, const AnalyticsProperties& properties) {
    if (buffering) {
        buffer.append({event, properties});
        if (buffer.size() > heldBackCapacity) buffer.removeFirst();
        return;
    }
    client->captureEvent(event, properties);
}

void QMAnalytics::trackAppLaunch(bool runAtStartup, bool accessibility, bool inputMonitoring,
                                 bool screenRecording) {
    capture(AnalyticsEvent::appLaunch,
            QVariantMap{{AnalyticsProperty::runAtStartupEnabled, runAtStartup},
                        {AnalyticsProperty::accessibilityEnabled, accessibility},
                        {AnalyticsProperty::inputMonitoringEnabled, inputMonitoring},
                        {AnalyticsProperty::screenRecordingEnabled, screenRecording}});
}

void QMAnalytics::trackAction(const QString& event, bool isHotkey, bool isDismissal, bool dismissedByDistance,
                              bool dismissedByClick) {
    capture(event, QVariantMap{{AnalyticsProperty::actionIsHotkey, isHotkey},
                               {AnalyticsProperty::actionIsDismissal, isDismissal},
                               {AnalyticsProperty::dismissTypeMouseDistance, dismissedByDistance},
                               {AnalyticsProperty::dismissTypeMouseClick, dismissedByClick}});
}

void QMAnalytics::trackPrefTabView(const QString& tabName) {
    capture(AnalyticsEvent::prefTabView, QVariantMap{{AnalyticsProperty::prefTabName, tabName}});
}

void QMAnalytics::identifyAnonymousUser() {
    const QString id = anonymousUserID();
    const QVariantMap person{{AnalyticsProperty::osVersion, osVersion()}};
    if (buffering) {
        identify = PendingIdentify{id, person};
        return;
    }
    client->identifyUser(id, person);
}

QString QMAnalytics::anonymousUserID() {
    const QVariant stored = UserDefaults::value(anonymousUserIDKey);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty()) return stored.toString();
    const QString id = QStringLiteral("anon_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    UserDefaults::setValue(anonymousUserIDKey, id);
    return id;
}

void QMAnalytics::applyConsent() {
    // The choice in memory is the newest one the program made; when writing it to the file failed, the file
    // still holds the old one. A refusal in either place wins, so a failed write never turns analytics on.
    // Reading the file replaces the memory's copy, so a refusal that only memory held is kept here until
    // quit: the next consent change must not find the file's old agreement and act on it.
    const bool optedInInMemory = config.settings.analyticsOptedIn.value_or(true);
    const bool optedInStored = config.loadSettings().analyticsOptedIn.value_or(true);
    if (!optedInInMemory && optedInStored) unsavedRefusal = true;
    if (optedInInMemory && optedInStored && !unsavedRefusal) {
        client->enableCapture();
        flushBuffer();
        return;
    }
    dropHeldBack();
    client->disableCapture();
}

void QMAnalytics::flushBuffer() {
    if (!buffering) return;
    buffering = false;
    if (identify) {
        client->identifyUser(identify->distinctId, identify->userProperties);
        identify.reset();
    }
    const QList<BufferedEvent> events = std::exchange(buffer, {});
    for (const BufferedEvent& held : events)
        client->captureEvent(held.event, held.properties);
}

void QMAnalytics::discardBuffer() {
    dropHeldBack();
}

void QMAnalytics::dropHeldBack() {
    buffering = false;
    buffer.clear();
    identify.reset();
}
