#pragma once

#include "settings/WatchedApp.h"

#include <QList>
#include <QString>
#include <optional>

// Which monitored application a notification text belongs to. Each function prints its "DEBUG:"
// lines without flushing; the caller flushes once per notification.
class NotificationMatcher {
public:
    // The display name with every ".app" removed.
    static QString bareName(const WatchedApp& app);
    // Strips the decorations notification texts put around an application name.
    static QString normalizeNotificationAppName(const QString& text);

    // A monitored application with its names worked out ahead of matching.
    struct Candidate {
        WatchedApp app;
        QString bare;
        QString loweredBare;
        QString normalized;
        QString loweredNormalized;
        // The names as log lines show them.
        QByteArray shownBareUtf8;
        QByteArray shownNormalizedUtf8;
    };
    // The names are worked out again only when the list of monitored applications changed; matching
    // runs for every notification against lists of hundreds.
    static const QList<Candidate>& prepare(const QList<WatchedApp>& apps);

    static std::optional<WatchedApp> exactMatchingWatchedApp(const QString& name,
                                                             const QList<Candidate>& apps);
    static std::optional<WatchedApp> keywordOrPartialMatchingWatchedApp(const QString& name,
                                                                        const QList<Candidate>& apps);
};
