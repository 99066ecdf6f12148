#pragma once

#include <QString>

// Notification texts may hold private words. Unless QUILLMERE_DEBUG_NOTIFICATIONS=1 is set, only the
// application name (the text up to its first ", ") is shown, followed by "[redacted]".
QString shownNotificationText(const QString& text);
// A text that is private as a whole (a summary, a body): "[redacted]" unless the switch is on.
QString shownPrivateText(const QString& text);
