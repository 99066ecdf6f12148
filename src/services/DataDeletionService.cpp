/*
 * Sends a deletion request after checking the local hourly limit, the identity and the address, in
 * that order, and turns each way it can end into one Result. Only a 2xx answer is written to the
 * stored request log, which later requests are measured against, and only then are the analytics
 * settings switched off.
 */
#include "services/DataDeletionService.h"

#include "platform/common/Http.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/RunOnMain.h"
#include "platform/common/WebAddress.h"
#include "services/ServiceConfig.h"
#include "services/StoredDates.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {
constexpr int serviceRateLimitMinutes = 60;

// Delivers the refusals decided before anything is sent. The callback and result are captured by
// value, so they do not depend on the caller's locals.
void reply(const DataDeletionService::Completion& done, DataDeletionService::Result result) {
    runOnMain([done, result = std::move(result)] { done(result); });
}
} // namespace

DataDeletionService::DataDeletionService(QString servicesHost, Identity distinctIdentifier, ServiceClock now)
    : servicesHost(std::move(servicesHost))
    , distinctIdentifier(std::move(distinctIdentifier))
    , now(std::move(now)) {}

DataDeletionService& DataDeletionService::shared() {
    // Built on first use, so the host is read once for the whole run, while the identity is passed
    // as a function and asked for again at each request.
    static DataDeletionService service(ServiceConfig::servicesHost(),
                                       ServiceConfig::analyticsDistinctIdentifier);
    return service;
}

QUrl DataDeletionService::endpoint() const {
    return WebAddress::serviceURL(servicesHost, QStringLiteral("/deletion"));
}

// Returns the logged requests of the last hour. A date exactly 3600 seconds old is already out: at
// 12:00:00 an entry from 11:00:00 is dropped and one from 11:00:01 counts.
QList<QDateTime> DataDeletionService::recentDeletionRequests() const {
    const QDateTime moment = now();
    const QDateTime cutoff = moment.addSecs(-windowSeconds);
    QList<QDateTime> recent = StoredDates::loadUntil(requestLogKey, moment);
    recent.removeIf([&](const QDateTime& date) { return date <= cutoff; });
    return recent;
}

int DataDeletionService::minutesUntilDeletionAllowed() const {
    const QList<QDateTime> recent = recentDeletionRequests();
    if (recent.size() < limit) return 0;
    // The first entry is taken as the oldest, which holds because new dates are appended at the
    // end. Rounding up avoids naming too short a wait: with the first of five at 12:00:00 and now
    // 12:10:30, 2970 seconds remain, 49.5 minutes, reported as 50.
    const double seconds = StoredDates::secondsBetween(now(), recent.first().addSecs(windowSeconds));
    return seconds > 0 ? static_cast<int>(std::ceil(seconds / 60)) : 0;
}

void DataDeletionService::recordDeletionRequest() {
    // Starting from the pruned list means each save also discards expired dates, so the log does
    // not keep growing.
    QList<QDateTime> dates = recentDeletionRequests();
    dates.append(now());
    StoredDates::save(requestLogKey, dates);
}

QByteArray DataDeletionService::requestBody(const QString& distinctID, const QString& appVersion) {
    const QJsonObject body{
        {"posthog_distinct_id", distinctID}, {"request_type", "data_deletion"}, {"app_version", appVersion}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void DataDeletionService::requestDataDeletion(Completion done) {
    if (recentDeletionRequests().size() >= limit)
        return reply(done, {DataDeletionError::rateLimited(minutesUntilDeletionAllowed())});
    // Calling an empty std::function would throw, so a missing identity source is treated like an
    // empty identity.
    const QString identity = distinctIdentifier ? distinctIdentifier() : QString();
    if (identity.isEmpty()) return reply(done, {DataDeletionError::noUserIdentifier()});
    const QUrl url = endpoint();
    if (!url.isValid()) return reply(done, {DataDeletionError::invalidResponse()});
    const QByteArray body = requestBody(identity, ServiceConfig::appVersion().shortVersion);
    Http::postJson(url, body, {}, timeout, [this, done = std::move(done)](const Http::Answer& answer) {
        // Every kind except status ends here, as there is no usable HTTP status to judge; a passed
        // deadline is reported as a network error.
        switch (answer.kind) {
        case Http::Answer::Kind::transportFailure:
        case Http::Answer::Kind::deadlinePassed:
            return done({DataDeletionError::networkError(answer.error)});
        case Http::Answer::Kind::refusedRedirect:
            return done({DataDeletionError::redirectRefused()});
        case Http::Answer::Kind::tooLarge:
            return done({DataDeletionError::answerTooLarge()});
        case Http::Answer::Kind::notHttp:
            return done({DataDeletionError::invalidResponse()});
        case Http::Answer::Kind::status:
            break;
        }
        // Tested before the range check, which would otherwise report 429 as a server error. The
        // wait is the fixed 60 minutes, not a time read from the answer.
        if (answer.status == 429) return done({DataDeletionError::rateLimited(serviceRateLimitMinutes)});
        if (answer.status < 200 || answer.status > 299)
            return done({DataDeletionError::serverError(answer.status)});
        accept(done);
    });
}

void DataDeletionService::accept(const Completion& done) {
    // Counted before the settings change, so a failed write still uses up the limit.
    recordDeletionRequest();
    done({std::nullopt, optOutAfterDeletion()});
}

bool DataDeletionService::optOutAfterDeletion() {
    const QString stamp = now().toUTC().toString(Qt::ISODate);
    const AppConfig::WriteError error = AppConfig::shared().saveSettings([&stamp](Settings& settings) {
        settings.analyticsOptedIn = false;
        settings.experimentalFeaturesOptedIn = false;
        settings.privacyConsentDate = stamp;
    });
    // Posted whether or not the write succeeded, so listeners hear of the choice even when the
    // file did not take it.
    NotificationCenter::defaultCenter().post(NotificationNames::analyticsConsentDidChange);
    return !error;
}
