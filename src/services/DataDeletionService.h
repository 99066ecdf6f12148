#pragma once

#include "services/DataDeletionError.h"
#include "services/ServiceClock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

// Asks the maker's deletion service to erase the analytics data kept under this installation's
// analytics identity; once it accepts, analytics and experimental features are switched off here.
// At most five accepted requests in any hour.
class DataDeletionService {
public:
    struct Result {
        std::optional<DataDeletionError> error;
        // False when the service accepted but the switched-off choice could not be written to the
        // settings file: analytics stay off for this run only.
        bool optOutSaved = true;
    };
    using Completion = std::function<void(const Result&)>;
    using Identity = std::function<QString()>;

    DataDeletionService(QString servicesHost, Identity distinctIdentifier, ServiceClock now = systemNow);
    static DataDeletionService& shared();

    static inline const QString requestLogKey = QStringLiteral("dataDeletionRequestTimestamps");
    static constexpr int limit = 5;
    static constexpr int windowSeconds = 3600;
    static constexpr int timeoutMilliseconds = 60000;
    // How long a request may take in all, however slowly the answer comes; tests shorten it.
    std::chrono::milliseconds timeout{timeoutMilliseconds};
    // Shown in place of the usual confirmation when the choice could not be saved.
    static inline const QString optOutNotSavedMessage =
        QStringLiteral("Analytics data cleared, but your choice to stop sharing analytics could not be "
                       "saved. Analytics stay off until Quillmere quits.");

    QUrl endpoint() const;
    // False when this build names no deletion service (or an unusable address).
    bool isConfigured() const { return endpoint().isValid(); }
    // Done runs on the main thread once the request has ended, so a caller that may go first guards it.
    // The service itself must outlive its requests, as the shared one does.
    void requestDataDeletion(Completion done);
    QList<QDateTime> recentDeletionRequests() const;
    int minutesUntilDeletionAllowed() const;
    void recordDeletionRequest();
    // Returns whether the settings file took the change.
    bool optOutAfterDeletion();

    static QByteArray requestBody(const QString& distinctID, const QString& appVersion);

private:
    void accept(const Completion& done);

    QString servicesHost;
    Identity distinctIdentifier;
    ServiceClock now;
};
