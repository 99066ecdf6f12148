#pragma once

#include <QString>
#include <optional>

// What a notification tells of the program that posted it. Unlike the notification's texts, this is
// not private, though it comes from outside like them.
struct NotificationSender {
    // The application name the notification gives; empty when it gives none, as the portal's do.
    QString name;
    // The sender's desktop-file id, when the notification names one.
    std::optional<QString> desktopID;
};
