/*
 * Answers from a stored list of send times whether another send may go out and how much of the gap
 * is left. Each call reads the clock once and loads the list afresh, so the object caches no
 * times. Only recordSubmission adds to the list.
 */
#include "services/FeedbackRateLimiter.h"

#include "services/StoredDates.h"

#include <algorithm>

namespace {
constexpr qint64 countingWindowSeconds = 3600;
constexpr qint64 retentionSeconds = 86400;
} // namespace

FeedbackRateLimiter::FeedbackRateLimiter(ServiceClock now)
    : now(std::move(now)) {}

FeedbackRateLimiter& FeedbackRateLimiter::shared() {
    static FeedbackRateLimiter limiter;
    return limiter;
}

bool FeedbackRateLimiter::canSubmit() const {
    const QDateTime moment = now();
    const QList<QDateTime> dates = StoredDates::loadUntil(submissionTimestampsKey, moment);
    // Sends are appended in order, so the last entry is the latest. A gap of exactly 60 seconds is
    // enough.
    if (!dates.isEmpty() && StoredDates::secondsBetween(dates.last(), moment) < minSecondsBetweenSubmissions)
        return false;
    const QDateTime cutoff = moment.addSecs(-countingWindowSeconds);
    // A send exactly 3600 seconds old no longer counts.
    const auto recent =
        std::count_if(dates.begin(), dates.end(), [&](const QDateTime& d) { return d > cutoff; });
    return recent < maxSubmissionsPerHour;
}

// Looks at the gap alone: after three sends this hour, the latest 61 seconds ago, it gives none
// while canSubmit gives false.
std::optional<double> FeedbackRateLimiter::waitTime() const {
    const QDateTime moment = now();
    const QList<QDateTime> dates = StoredDates::loadUntil(submissionTimestampsKey, moment);
    if (dates.isEmpty()) return std::nullopt;
    const double remaining = minSecondsBetweenSubmissions - StoredDates::secondsBetween(dates.last(), moment);
    return remaining > 0 ? std::optional(remaining) : std::nullopt;
}

void FeedbackRateLimiter::recordSubmission() {
    const QDateTime moment = now();
    QList<QDateTime> dates = StoredDates::loadUntil(submissionTimestampsKey, moment);
    dates.append(moment);
    const QDateTime cutoff = moment.addSecs(-retentionSeconds);
    // Prunes after appending; the new moment is later than the cutoff and stays.
    dates.removeIf([&](const QDateTime& d) { return d <= cutoff; });
    saveTimestamps(dates);
}

QList<QDateTime> FeedbackRateLimiter::loadTimestamps() const {
    return StoredDates::load(submissionTimestampsKey);
}

void FeedbackRateLimiter::saveTimestamps(const QList<QDateTime>& dates) const {
    StoredDates::save(submissionTimestampsKey, dates);
}
