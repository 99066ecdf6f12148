/*
 * Turns desktop notifications into icons beside the pointer. The constructor hooks this object
 * into the manager's callback, and startWatchingNotificationCenter sets up the watch, with a timer
 * that calls it again while accessibility access is refused. Each text then runs through
 * matchingApp against the prepared candidates, and a hit is handed to PointerItems. The items, the
 * manager and the settings are held by reference, so they must outlive this object.
 */
#include "app/NotificationWatch.h"

#include "app/AXManager.h"
#include "app/DelegateDiagnostics.h"
#include "app/PointerItems.h"
#include "platform/common/NotificationPrivacy.h"
#include "platform/common/PrintableText.h"
#include "platform/dbus/NotificationCentreObserver.h"
#include "platform/x11/Permissions.h"
#include "settings/AppConfig.h"

NotificationWatch::NotificationWatch(PointerItems& items, AXManager& axManager, const AppConfig& config,
                                     QObject* parent)
    : QObject(parent)
    , items(items)
    , axManager(axManager)
    , config(config) {
    // The assignment replaces whatever callback the manager held. The lambda keeps a bare this,
    // which is why the destructor empties the slot.
    axManager.appNotificationObserved = [this](const QString& text, const NotificationSender& sender) {
        appNotificationObserved(text, sender);
    };
}

// The notification watch outlives this object and must not call into it.
NotificationWatch::~NotificationWatch() {
    axManager.appNotificationObserved = nullptr;
}

void NotificationWatch::startWatchingNotificationCenter() {
    if (Permissions::accessibilityTrusted()) {
        delegateDiagnostics().print(QStringLiteral("Process Trusted"));
        // Granted access ends the retries; a timer left running would keep setting the watch up
        // again.
        accessibilityPrefsTimer.reset();
    } else {
        delegateDiagnostics().print(QStringLiteral("Process NOT Trusted"));
        // On a retry the timer is already active, and the call leaves it running.
        startAccessibilityPrefsTimer();
    }
    // Notifications travel on the session bus whether or not a notification daemon is running yet
    // (the first notification may start one), so the watch does not wait for it, and only a watch that
    // could not be set up is a failure.
    const auto pid = NotificationCentreObserver::notificationCentreProcessID();
    if (pid)
        delegateDiagnostics().print(
            QStringLiteral("Attempt start notification monitor, notification server PID = %1").arg(*pid));
    // With no notification server found, 0 is passed as its process id and the watch is still
    // attempted.
    if (!axManager.watchProcessWithID(pid.value_or(0)))
        printLine(QStringLiteral("FAILED to start notification monitor"));
}

void NotificationWatch::startAccessibilityPrefsTimer() {
    if (accessibilityPrefsTimer) {
        delegateDiagnostics().print(QStringLiteral("Accessibility Prefs Timer already active"));
        return;
    }
    accessibilityPrefsTimer = std::make_unique<QTimer>();
    connect(accessibilityPrefsTimer.get(), &QTimer::timeout, this, [this] {
        delegateDiagnostics().print(QStringLiteral("Checking Accessibility Prefs..."));
        startWatchingNotificationCenter();
    });
    // The timer repeats, so every 5000 ms both the permission check and the watch attempt run
    // again.
    accessibilityPrefsTimer->start(5000);
}

void NotificationWatch::appNotificationObserved(const QString& text, const NotificationSender& sender) {
    const Log& diagnostics = delegateDiagnostics();
    const QString shown = shownNotificationText(text, sender);
    diagnostics.print(QStringLiteral("DEBUG: Notification observed for app: '%1'").arg(shown), false);
    diagnostics.info(QStringLiteral("NOTIFICATION RECEIVED: %1").arg(shown));
    // An unset list ends the work below; a list that is set but empty goes on and reports no
    // match.
    const auto apps = config.settings.cursorAppList;
    if (!apps) {
        diagnostics.print(QStringLiteral("DEBUG: No apps in watch list"));
        return;
    }
    const auto& candidates = NotificationMatcher::prepare(*apps);
    // Hundreds of names are joined only for a log that shows them.
    if (diagnostics.printsShown()) {
        QByteArray names;
        for (const auto& candidate : candidates) {
            // Slack and Mail come out as "Slack", "Mail". The quotes already make the array
            // non-empty after a first entry with an empty name, so the separator still follows it.
            if (!names.isEmpty()) names += ", ";
            names += '"';
            names += candidate.shownBareUtf8;
            names += '"';
        }
        diagnostics.print(QStringLiteral("DEBUG: Number of watched apps: %1").arg(apps->size()), false);
        diagnostics.printUtf8("DEBUG: All watched apps: [" + names + ']');
    }
    if (const auto app = matchingApp(text, sender, shown, candidates))
        items.activateWatchedApp(*app);
    else
        diagnostics.print(QStringLiteral("DEBUG: No match found for %1 in watched apps list").arg(shown),
                          false);
    flushOutput();
}

// Tries the rules in a fixed order and returns a copy of the first hit, or nothing: desktop id,
// the WhatsApp word, exact name, then keyword or partial name. Moving a looser rule forward would
// let it overrule a more certain one.
std::optional<WatchedApp>
NotificationWatch::matchingApp(const QString& text, const NotificationSender& sender, const QString& shown,
                               const QList<NotificationMatcher::Candidate>& candidates) {
    const Log& diagnostics = delegateDiagnostics();
    if (const auto app = desktopIDMatchingApp(sender, candidates)) return app;
    if (text.toLower().contains(QLatin1String("whatsapp"))) {
        diagnostics.print(QStringLiteral("DEBUG: WhatsApp notification detected directly"), false);
        for (const auto& candidate : candidates) {
            // The word may stand anywhere in the name, so WhatsApp Desktop matches too. If no
            // watched application carries it, the loop ends and the name rules below decide.
            if (!candidate.loweredBare.contains(QLatin1String("whatsapp"))) continue;
            diagnostics.print(QStringLiteral("DEBUG: Found WhatsApp in watched apps, activating it"), false);
            return candidate.app;
        }
    }
    const QString name = NotificationMatcher::normalizeNotificationAppName(text);
    diagnostics.print(
        QStringLiteral("DEBUG: Normalized notification app name: '%1'").arg(shownPrivateText(name)), false);
    // The exact pass covers the whole list before any partial match is tried. With Mailspring
    // listed ahead of Mail, a notification named Mail gets Mail, where a partial pass run first
    // could stop at Mailspring.
    if (const auto app = NotificationMatcher::exactMatchingWatchedApp(name, candidates)) {
        diagnostics.print(QStringLiteral("DEBUG: Exact match found for %1, activating watched app %2")
                              .arg(shown, printableText(NotificationMatcher::bareName(*app))),
                          false);
        return app;
    }
    if (const auto app = NotificationMatcher::keywordOrPartialMatchingWatchedApp(name, candidates)) {
        diagnostics.print(
            QStringLiteral("DEBUG: Partial match found between '%1' and '%2', activating watched app")
                .arg(shown, printableText(NotificationMatcher::bareName(*app))),
            false);
        return app;
    }
    return std::nullopt;
}

// The id a notification names is the desktop-file id that bundleID holds: equal ids need no name rule.
std::optional<WatchedApp>
NotificationWatch::desktopIDMatchingApp(const NotificationSender& sender,
                                        const QList<NotificationMatcher::Candidate>& candidates) {
    // A sender without an id leaves the choice to the rules on names.
    if (!sender.desktopID) return std::nullopt;
    for (const auto& candidate : candidates) {
        // When two entries hold the same id, the one earlier in the list wins.
        if (candidate.app.bundleID != *sender.desktopID) continue;
        delegateDiagnostics().print(
            QStringLiteral("DEBUG: Desktop id match found for %1, activating watched app %2")
                .arg(printableText(*sender.desktopID), printableText(candidate.bare)),
            false);
        return candidate.app;
    }
    return std::nullopt;
}
