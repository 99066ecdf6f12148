/*
 * Finds the watched application a notification's name belongs to. Names on both sides are reduced
 * by normalizeNotificationAppName, which strips wording such as "message from" or "desktop";
 * prepare does this once per watched list and keeps the results. The two matching methods then
 * compare lower-cased forms, one for equality, the other by messaging keyword and then by
 * containment, and return the first fit in list order. They do not normalise the name they are
 * given, only lower-case it.
 */
#include "app/NotificationMatcher.h"

#include "platform/common/Log.h"
#include "platform/common/NotificationPrivacy.h"
#include "platform/common/PrintableText.h"

#include <algorithm>

namespace {
// Each suffix is tried once, in this order, on what the earlier ones left: "Slack Desktop App"
// loses " app", then " desktop", and ends as "Slack".
const QLatin1String notificationNameSuffixes[] = {QLatin1String(".app"),          QLatin1String(" app"),
                                                  QLatin1String(" notification"), QLatin1String(" alert"),
                                                  QLatin1String(" desktop"),      QLatin1String(" for mac"),
                                                  QLatin1String(" messenger")};
// Longer wordings stand before the shorter ones they begin with: were "new " tried before "new
// message from ", "New message from Slack" would keep "message from Slack".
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

// Full Unicode lower-casing, with a quick path for the plain ASCII names most applications have;
// matching runs it thousands of times per notification.
QString lowered(const QString& text) {
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The first non-ASCII character discards the partial result and lower-cases the whole text
        // the full way.
        if (u >= 0x80) return text.toLower();
        *out++ = QChar(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
    return result;
}

const Log& diagnostics() {
    static const Log log(Log::appSubsystem(), QStringLiteral("NotificationMatcher"));
    return log;
}

void debug(const QString& line) {
    diagnostics().print(QStringLiteral("DEBUG: ") + line, false);
}

// The empty string is contained in nothing and contains nothing.
bool contains(const QString& haystack, const QString& needle) {
    // Qt finds an empty string in every text, so without these checks an empty name would
    // partially match the first application.
    return !haystack.isEmpty() && !needle.isEmpty() && haystack.contains(needle);
}
} // namespace

// Removes ".app" wherever it stands, in this exact case only.
QString NotificationMatcher::bareName(const WatchedApp& app) {
    return QString(app.displayName).remove(QStringLiteral(".app"));
}

QString NotificationMatcher::normalizeNotificationAppName(const QString& text) {
    QString lower = lowered(text);
    // One mention anywhere settles it, so a longer text such as "WhatsApp Notification" is reduced
    // to the plain name.
    if (lower.contains(QLatin1String("whatsapp"))) {
        debug(QStringLiteral("WhatsApp notification detected in: '%1'").arg(shownPrivateText(text)));
        return QStringLiteral("WhatsApp");
    }
    QString s = text;
    // Lower-casing is the costly part; it is done again only where it changed the length.
    const auto drop = [&](qsizetype from, qsizetype count) {
        s.remove(from, count);
        // s is already shortened here, so the test asks whether both texts had equal length
        // before. If so, positions agree and the same cut fits both. A character such as "İ"
        // lower-cases to two units, which shifts positions and calls for a new lower-casing.
        lower = lower.size() == s.size() + count ? lower.remove(from, count) : lowered(s);
    };
    for (const QLatin1String suffix : notificationNameSuffixes) {
        if (lower.endsWith(suffix)) drop(s.size() - suffix.size(), suffix.size());
    }
    for (const QLatin1String prefix : notificationNamePrefixes) {
        if (lower.startsWith(prefix)) drop(0, prefix.size());
    }
    return s.trimmed();
}

namespace {
bool sameNames(const QList<NotificationMatcher::Candidate>& candidates, const QList<WatchedApp>& apps) {
    // Count and order matter too: a reordered list is prepared again, as the first fit in the list
    // wins.
    return std::equal(candidates.begin(), candidates.end(), apps.begin(), apps.end(),
                      [](const NotificationMatcher::Candidate& candidate, const WatchedApp& app) {
                          return candidate.app.bundleID == app.bundleID &&
                                 candidate.app.displayName == app.displayName;
                      });
}
} // namespace

// The returned reference points to a list shared by all calls; preparing a different set of
// applications rewrites it, so it should not be held across calls.
const QList<NotificationMatcher::Candidate>& NotificationMatcher::prepare(const QList<WatchedApp>& apps) {
    static QList<Candidate> candidates;
    // The list held here cannot change, so a list sharing its data is the one prepared.
    static QList<WatchedApp> preparedFrom;
    if (apps.constData() == preparedFrom.constData() && apps.size() == preparedFrom.size()) return candidates;
    // Kept even when the names turn out equal, so that the next call with this list ends at the
    // quick test above.
    preparedFrom = apps;
    if (sameNames(candidates, apps)) return candidates;
    candidates.clear();
    candidates.reserve(apps.size());
    for (const WatchedApp& app : apps) {
        // The bare name comes first, as the other forms derive from it: "Slack.app" gives the bare
        // "Slack" and the lowered "slack".
        Candidate candidate{app, bareName(app), {}, {}, {}, {}, {}};
        candidate.loweredBare = lowered(candidate.bare);
        candidate.normalized = normalizeNotificationAppName(candidate.bare);
        candidate.loweredNormalized = lowered(candidate.normalized);
        candidate.shownBareUtf8 = printableText(candidate.bare).toUtf8();
        candidate.shownNormalizedUtf8 = printableText(candidate.normalized).toUtf8();
        candidates.append(std::move(candidate));
    }
    return candidates;
}

std::optional<WatchedApp> NotificationMatcher::exactMatchingWatchedApp(const QString& name,
                                                                       const QList<Candidate>& apps) {
    const QString loweredName = lowered(name);
    const QString shown = shownPrivateText(name);
    // One line per application: composed as bytes, this runs hundreds of times per notification.
    const QByteArray comparing =
        "DEBUG: Comparing normalized notification app '" + shown.toUtf8() + "' with normalized watched app '";
    // Asked once before the loop; with printing off, no line is composed per application.
    const bool printing = diagnostics().printsShown();
    for (const Candidate& candidate : apps) {
        if (printing) printUtf8Line(comparing + candidate.shownNormalizedUtf8 + '\'');
        // Both sides are lower-cased, so "slack" equals "Slack"; of several equal names the first
        // in the list wins.
        if (candidate.loweredNormalized == loweredName) {
            debug(QStringLiteral("Exact match found between '%1' and '%2'")
                      .arg(shown, QString::fromUtf8(candidate.shownNormalizedUtf8)));
            return candidate.app;
        }
    }
    return std::nullopt;
}

std::optional<WatchedApp>
NotificationMatcher::keywordOrPartialMatchingWatchedApp(const QString& name, const QList<Candidate>& apps) {
    const QString loweredName = lowered(name);
    const QString shown = shownPrivateText(name);
    // The keyword order outranks the list order: for a name with both "telegram" and "slack", a
    // watched Telegram wins wherever it stands. A keyword that no watched application carries
    // leads on to the next one.
    for (const QLatin1String keyword : messagingAppKeywords) {
        if (!loweredName.contains(keyword)) continue;
        for (const Candidate& candidate : apps) {
            // The bare name is searched, not the normalised one, which has lost a trailing "
            // messenger": "Facebook Messenger" is normalised to "Facebook" and would miss its
            // keyword.
            if (!candidate.loweredBare.contains(keyword)) continue;
            debug(QStringLiteral("Messaging app keyword match found for '%1' in '%2'").arg(keyword, shown));
            return candidate.app;
        }
    }
    // Containment counts in either direction: "Mail" fits a watched "Thunderbird Mail", and the
    // reverse holds too. The first fit is taken, not the closest, so this pass is looser than the
    // exact comparison.
    for (const Candidate& candidate : apps) {
        if (contains(candidate.loweredNormalized, loweredName) ||
            contains(loweredName, candidate.loweredNormalized)) {
            debug(QStringLiteral("Partial match found between '%1' and '%2'")
                      .arg(shown, QString::fromUtf8(candidate.shownNormalizedUtf8)));
            return candidate.app;
        }
    }
    return std::nullopt;
}
