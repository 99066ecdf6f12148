#pragma once

#include "services/ServiceClock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// At most three feedback sends an hour and a minute between two, across restarts: the times of
// successful sends are kept in the user defaults.
class FeedbackRateLimiter {
public:
    explicit FeedbackRateLimiter(ServiceClock now = systemNow);
    static FeedbackRateLimiter& shared();

    const QString submissionTimestampsKey = QStringLiteral("FeedbackSubmissionTimestamps");
    const int maxSubmissionsPerHour = 3;
    const double minSecondsBetweenSubmissions = 60;

    bool canSubmit() const;
    // Seconds until a minute has passed since the latest send; none when it has.
    std::optional<double> waitTime() const;
    void recordSubmission();

    QList<QDateTime> loadTimestamps() const;
    void saveTimestamps(const QList<QDateTime>& dates) const;

private:
    ServiceClock now;
};
