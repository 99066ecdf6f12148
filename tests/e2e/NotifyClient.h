#pragma once

#include <QString>
#include <optional>

// Posts desktop notifications on the session bus the way applications do. No notification daemon is
// needed to post: the call is sent and not waited for.
class NotifyClient {
public:
    static bool notify(const QString& appName, const QString& summary, const QString& body);
    // The same, waiting for the notification daemon's answer: the notification's id.
    static std::optional<quint32> notifyForId(const QString& appName, const QString& summary,
                                              const QString& body);
    // Closes a notification as its application would, and waits for the daemon's answer.
    static bool closeNotification(quint32 id);
    // Posts as a GTK application does, under its application id (its desktop-file id).
    static bool gtkNotify(const QString& appId, const QString& id, const QString& title, const QString& body);
};
