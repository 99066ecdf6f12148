#pragma once

#include "platform/common/NotificationSender.h"

#include <QString>

// Notification texts may hold private words. Unless QUILLMERE_DEBUG_NOTIFICATIONS=1 is set, a
// notification is shown in the log by its sender's name followed by "[redacted]", or as "[redacted]"
// alone when it names no sender. Whatever is shown is made printable first.
QString shownNotificationText(const QString& text, const NotificationSender& sender);
// A text that is private as a whole (a summary, a name read from a notification's text).
QString shownPrivateText(const QString& text);
