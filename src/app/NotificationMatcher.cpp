#include "app/NotificationMatcher.h"

#include "app/NotificationPrivacy.h"
#include "platform/Log.h"

namespace {
const QLatin1String notificationNameSuffixes[] = {QLatin1String(".app"),          QLatin1String(" app"),
                                                  QLatin1String(" notification"), QLatin1String(" alert"),
                                                  QLatin1String(" desktop"),      QLatin1String(" for mac"),
                                                  QLatin1String(" messenger")};
const QLatin1String notificationNamePrefixes[] = {QLatin1String("notification from "),
                                                  QLatin1String("alert from "),
                                                  QLatin1String("message from "),
                                                  QLatin1String("new message from "),
                                                  QLatin1String("message in "),
                                                  QLatin1String("new message in "),
                                                  QLatin1String("new "),
                                                  QLatin1String("from ")};
const QLatin1String messagingAppKeywords[] = {QLatin1String("whatsapp"), QLatin1String("telegram"),
                                              QLatin1String("signal"),   QLatin1String("messenger"),
                                              QLatin1String("slack"),    QLatin1String("discord")};

void debug(const QString& line) {
    printLine(QStringLiteral("DEBUG: ") + line, false);
}

// The empty string is contained in nothing and contains nothing.
bool contains(const QString& haystack, const QString& needle) {
    return !haystack.isEmpty() && !needle.isEmpty() && haystack.contains(needle);
}
} // namespace

QString NotificationMatcher::bareName(const WatchedApp& app) {
    return QString(app.displayName).remove(QStringLiteral(".app"));
}

QString NotificationMatcher::normalizeNotificationAppName(const QString& text) {
    if (text.toLower().contains(QLatin1String("whatsapp"))) {
        debug(QStringLiteral("WhatsApp notification detected in: '%1'").arg(shownNotificationText(text)));
        return QStringLiteral("WhatsApp");
    }
    QString s = text;
    for (const QLatin1String suffix : notificationNameSuffixes) {
        if (s.toLower().endsWith(suffix)) s.chop(suffix.size());
    }
    for (const QLatin1String prefix : notificationNamePrefixes) {
        if (s.toLower().startsWith(prefix)) s.remove(0, prefix.size());
    }
    return s.trimmed();
}

std::optional<WatchedApp> NotificationMatcher::exactMatchingWatchedApp(const QString& name,
                                                                       const QList<WatchedApp>& apps) {
    const QString lowered = name.toLower();
    const QString shown = shownNotificationText(name);
    for (const WatchedApp& app : apps) {
        const QString candidate = normalizeNotificationAppName(bareName(app));
        debug(QStringLiteral("Comparing normalized notification app '%1' with normalized watched app '%2'")
                  .arg(shown, candidate));
        if (candidate.toLower() == lowered) {
            debug(QStringLiteral("Exact match found between '%1' and '%2'").arg(shown, candidate));
            return app;
        }
    }
    return std::nullopt;
}

std::optional<WatchedApp>
NotificationMatcher::keywordOrPartialMatchingWatchedApp(const QString& name, const QList<WatchedApp>& apps) {
    const QString lowered = name.toLower();
    const QString shown = shownNotificationText(name);
    for (const QLatin1String keyword : messagingAppKeywords) {
        if (!lowered.contains(keyword)) continue;
        for (const WatchedApp& app : apps) {
            if (!bareName(app).toLower().contains(keyword)) continue;
            debug(QStringLiteral("Messaging app keyword match found for '%1' in '%2'").arg(keyword, shown));
            return app;
        }
    }
    for (const WatchedApp& app : apps) {
        const QString candidate = normalizeNotificationAppName(bareName(app));
        const QString loweredCandidate = candidate.toLower();
        if (contains(loweredCandidate, lowered) || contains(lowered, loweredCandidate)) {
            debug(QStringLiteral("Partial match found between '%1' and '%2'").arg(shown, candidate));
            return app;
        }
    }
    return std::nullopt;
}
