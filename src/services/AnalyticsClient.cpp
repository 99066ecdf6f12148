/*
 * Queues analytics events in memory, posts them in batches, and keeps fetched feature flags in the
 * user defaults. Until configure accepts a host and a key there is no network object, and events
 * are dropped and flag requests end at once. A batch is a copy of the queue: its records stay at
 * the front, counted by inFlight, until an answer confirms them or newer events push them out. A
 * full batch or the timer starts a send, and flushBeforeQuit waits a limited time for the rest.
 */
#include "services/AnalyticsClient.h"

#include "platform/common/Log.h"
#include "platform/common/UserDefaults.h"
#include "platform/common/WebAddress.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

namespace {
// Overrides live outside the group of fetched flags, so replacing that group leaves them in place.
const QString overridePrefix = QStringLiteral("analytics/flagOverrides/");
const QString fetchedFlagsGroup = QStringLiteral("analytics/flags");
constexpr qint64 maximumAnswerBytes = 1 << 20;
constexpr qsizetype maximumKeptFlags = 1000;

const Log& log() {
    static const Log instance(Log::appSubsystem(), QStringLiteral("Analytics"));
    return instance;
}

QString timestampNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Any 2xx status counts, so 204 succeeds and 304 does not. An answer that is not of the status
// kind fails whatever its number.
bool succeeded(const Http::Answer& answer) {
    return answer.kind == Http::Answer::Kind::status && answer.status >= 200 && answer.status < 300;
}

// A flag is on when the service answers true or names a variant of it.
bool flagValueIsOn(const QJsonValue& value) {
    if (value.isObject()) return value.toObject().value(QLatin1String("enabled")).toBool();
    if (value.isString()) return !value.toString().isEmpty();
    // QJsonValue::toBool gives false for anything that is not a JSON boolean, so a plain 1 or null
    // reads as off.
    return value.toBool();
}

// Flag keys come from the service and become keys of the user defaults: plain names only.
bool isPlainFlagKey(const QString& key) {
    // The slash is not among the allowed characters because it separates groups in the defaults; a
    // key with one could land in a nested group.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,100}$"));
    return plain.match(key).hasMatch();
}
} // namespace

// The fallback id is drawn anew for each client. Events captured before the first identifyUser
// share it, so they still belong together.
AnalyticsClient::AnalyticsClient(Limits limits)
    : limits(limits)
    , fallbackId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

AnalyticsClient::AnalyticsClient()
    : AnalyticsClient(Limits{}) {}

AnalyticsClient::~AnalyticsClient() {
    // The flush timer is a child of the network and goes with it, which also ends the connection
    // whose lambda uses this object. For a client that was never set up this deletes null, which
    // does nothing.
    delete network.data();
}

// The user defaults are asked first, with the built-in values as the fallback. Trimming makes a
// value of blanks count as empty, which configure treats as no service.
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

bool AnalyticsClient::isAcceptableAddress(const QUrl& url) {
    return WebAddress::isSecureOrLoopback(url);
}

// Asks for the same things as configure does. The two must agree, or isFlagEnabled could judge the
// same settings differently before and after set-up.
bool AnalyticsClient::namesUsableService(const AnalyticsConfiguration& configuration) {
    return !configuration.projectKey.isEmpty() && isAcceptableAddress(QUrl(configuration.host));
}

void AnalyticsClient::configure(const AnalyticsConfiguration& configuration) {
    // Set ahead of the checks, so that after a refused set-up isFlagEnabled goes by isActive() and
    // no longer by the settings.
    configured = true;
    if (configuration.host.isEmpty() || configuration.projectKey.isEmpty()) {
        log().info(
            QStringLiteral("No analytics service is configured (analytics/host and analytics/projectKey): "
                           "usage analytics stay on this machine and are not sent."));
        return;
    }
    const QUrl url(configuration.host);
    if (!isAcceptableAddress(url)) {
        log().info(
            QStringLiteral("The analytics host is not an https address: usage analytics are not sent."));
        return;
    }
    // post appends paths that begin with a slash: a host path of "/base/" is kept as "/base" and
    // gives "/base/capture".
    host = url.adjusted(QUrl::StripTrailingSlash);
    projectKey = configuration.projectKey;
    personProfiles = configuration.personProfileMode == AnalyticsConfiguration::PersonProfileMode::always;
    network = Http::newNetwork();
    flushTimer = new QTimer(network);
    QObject::connect(flushTimer, &QTimer::timeout, network, [this] { sendBatch(); });
    // The timer repeats, so it sends small queues that never fill a batch and also retries after a
    // failure.
    flushTimer->start(limits.flushIntervalMs);
}

void AnalyticsClient::disableCapture() {
    capturing = false;
}

void AnalyticsClient::enableCapture() {
    capturing = true;
}

void AnalyticsClient::registerSuperProperties(const QVariantMap& properties) {
    // A key registered again takes the new value and the other keys stay. Records already queued
    // keep the properties they were built with.
    superProperties.insert(properties);
}

void AnalyticsClient::identifyUser(const QString& id, const AnalyticsProperties& personProperties) {
    QString previous;
    {
        QMutexLocker locker(&distinctIdLock);
        // The lock covers just the swap, since other threads may read the id; it is released
        // before the event is built.
        previous = std::exchange(distinctId, id);
    }
    // The new id is kept even while capture is off, so events recorded after enableCapture belong
    // to it.
    if (!capturing) return;
    QVariantMap properties;
    if (personProperties) properties.insert(QStringLiteral("$set"), *personProperties);
    // Links the earlier id to the new one. It is left out on the first call, when there is no
    // earlier id, and when the same id is given again.
    if (!previous.isEmpty() && previous != id)
        properties.insert(QStringLiteral("$anon_distinct_id"), previous);
    enqueue(QStringLiteral("$identify"), id, properties);
}

void AnalyticsClient::captureEvent(const QString& event, const AnalyticsProperties& properties) {
    if (!capturing) return;
    enqueue(event, recordingId(), properties.value_or(QVariantMap()));
}

QString AnalyticsClient::recordingId() const {
    const QString id = distinctIdentifier();
    return id.isEmpty() ? fallbackId : id;
}

void AnalyticsClient::enqueue(const QString& event, const QString& id, QVariantMap properties) {
    if (!network) return;
    // The event's own properties win over the super properties.
    QVariantMap merged = superProperties;
    merged.insert(properties);
    if (personProfiles) merged.insert(QStringLiteral("$process_person_profile"), true);
    queue.append(QJsonObject{{QStringLiteral("event"), event},
                             {QStringLiteral("distinct_id"), id},
                             {QStringLiteral("properties"), QJsonObject::fromVariantMap(merged)},
                             {QStringLiteral("timestamp"), timestampNow()}});
    // Over capacity the oldest records go first, and those are the ones a running request counts.
    // With 30 in flight, dropping one lowers inFlight to 29, so a success removes 29 and spares
    // the newer records behind them.
    while (queue.size() > limits.queueCapacity) {
        queue.removeFirst();
        if (inFlight > 0) --inFlight;
    }
    // After a failure the interval paces the next try, not every new record.
    if (!lastBatchFailed && queue.size() >= limits.batchSize) sendBatch();
}

void AnalyticsClient::post(const QString& path, const QJsonObject& body, bool keepAnswer,
                           std::function<void(const Http::Answer&)> done, const QString& query) {
    QUrl url = host;
    url.setPath(host.path() + path);
    if (!query.isEmpty()) url.setQuery(query);
    Http::Request request;
    request.url = url;
    request.jsonBody = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Both limits get the same value, so an answer that keeps trickling in is still bound by the
    // deadline.
    request.idleTimeout = request.deadline = std::chrono::milliseconds(limits.requestTimeoutMs);
    request.maximumAnswerBytes = maximumAnswerBytes;
    request.keepBody = keepAnswer;
    Http::send(request, std::move(done), network);
}

void AnalyticsClient::sendBatch() {
    if (!network || inFlight > 0 || queue.isEmpty()) return;
    // The whole queue is sent, not just batchSize records. The count is taken now because events
    // added while waiting go behind these and are not part of the request.
    inFlight = int(queue.size());
    QJsonArray batch;
    for (const QJsonObject& record : std::as_const(queue))
        batch.append(record);
    post(QStringLiteral("/capture"),
         {{QStringLiteral("api_key"), projectKey}, {QStringLiteral("batch"), batch}}, false,
         [this](const Http::Answer& answer) {
             // A failed batch stays at the front of the queue for the next try.
             lastBatchFailed = !succeeded(answer);
             // If 30 records were sent and 5 came in meanwhile, removing 30 leaves those 5.
             if (!lastBatchFailed) queue.remove(0, std::min<qsizetype>(inFlight, queue.size()));
             // Must be cleared before the next line, since sendBatch returns at once while
             // inFlight is above zero.
             inFlight = 0;
             if (!lastBatchFailed && queue.size() >= limits.batchSize) sendBatch();
         });
}

// Blocks the caller in a local event loop until the queue is empty, a batch fails or quitWaitMs
// has passed.
void AnalyticsClient::flushBeforeQuit() {
    if (!network || queue.isEmpty()) return;
    QEventLoop loop;
    QTimer::singleShot(limits.quitWaitMs, &loop, &QEventLoop::quit);
    // Queued, so that the batch's own handler has run first: send what is left, or stop when all went
    // or the service cannot be reached now.
    QObject::connect(
        network, &QNetworkAccessManager::finished, &loop,
        [this, &loop] {
            if (queue.isEmpty() || lastBatchFailed)
                loop.quit();
            else
                sendBatch();
        },
        Qt::QueuedConnection);
    // Forgets an earlier failure. Otherwise another request finishing first, such as one for
    // flags, would end the wait while the batch is still under way.
    lastBatchFailed = false;
    // Does nothing when a batch is already in flight; the finish of that one then leads to the
    // next send.
    sendBatch();
    loop.exec();
}

QString AnalyticsClient::distinctIdentifier() const {
    QMutexLocker locker(&distinctIdLock);
    return distinctId;
}

bool AnalyticsClient::isFlagEnabled(const QString& flag) const {
    const QVariant override = UserDefaults::value(overridePrefix + flag);
    // Validity tells a stored false from no override at all, so an override can also switch a
    // fetched flag off. It applies without a service as well.
    if (override.isValid()) return override.toBool();
    // Kept flags count only while a service is named; before set-up the settings tell whether one is.
    const bool served = configured ? isActive() : namesUsableService(configuredSettings());
    if (!served || !isPlainFlagKey(flag)) return false;
    return UserDefaults::value(fetchedFlagsGroup + QLatin1Char('/') + flag, false).toBool();
}

void AnalyticsClient::reloadFlags(std::function<void()> completion) {
    // Nothing is asked of the service for a user who has not agreed to analytics.
    if (!network || !capturing) {
        // Here the completion runs before reloadFlags returns, so a caller must be ready for that.
        if (completion) completion();
        return;
    }
    post(
        QStringLiteral("/flags"),
        {{QStringLiteral("api_key"), projectKey}, {QStringLiteral("distinct_id"), recordingId()}}, true,
        [this, completion = std::move(completion)](const Http::Answer& answer) {
            // Stored before the completion runs, so that it can read the new flags. After a
            // failure the earlier flags stay and the completion still runs.
            if (succeeded(answer)) storeFlags(answer.body);
            if (completion) completion();
        },
        QStringLiteral("v=2"));
}

void AnalyticsClient::storeFlags(const QByteArray& answer) {
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    // Newer answers carry "flags" with an object per flag; older ones "featureFlags" with plain values.
    QJsonObject flags = object.value(QLatin1String("flags")).toObject();
    if (flags.isEmpty()) flags = object.value(QLatin1String("featureFlags")).toObject();
    // Text that is not JSON gives an empty object and ends here. An answer with an empty "flags"
    // object goes on and clears the kept flags.
    if (flags.isEmpty() && !object.contains(QLatin1String("flags")) &&
        !object.contains(QLatin1String("featureFlags")))
        return; // not an answer about flags: keep what was fetched before
    // One write for the whole answer, of a bounded number of flags: each flag of its own would rewrite
    // the whole file.
    QVariantMap kept;
    qsizetype dropped = 0;
    // QJsonObject iterates in key order, so the cut is by name: of 1003 plain keys the first 1000
    // are kept and dropped becomes 3. Keys that are not plain count towards neither.
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
        if (!isPlainFlagKey(it.key())) continue;
        if (kept.size() < maximumKeptFlags)
            kept.insert(it.key(), flagValueIsOn(it.value()));
        else
            ++dropped;
    }
    if (dropped > 0)
        log().warning(QStringLiteral("The service named more than %1 feature flags: the first %1 by name are "
                                     "kept, and the %2 after \"%3\" are dropped.")
                          .arg(maximumKeptFlags)
                          .arg(dropped)
                          .arg(kept.lastKey()));
    // The group is replaced as a whole, so a flag the service no longer names reads as off from
    // then on.
    if (const auto error = UserDefaults::replaceGroup(fetchedFlagsGroup, kept))
        log().warning(QStringLiteral("The feature flags could not be kept: ") + *error);
}
