#include "platform/common/NotificationPrivacy.h"

#include "platform/common/PrintableText.h"

namespace {
bool debugSwitchOn() {
    return qgetenv("QUILLMERE_DEBUG_NOTIFICATIONS") == "1";
}

const QString redacted = QStringLiteral("[redacted]");
} // namespace

QString shownPrivateText(const QString& text) {
    return debugSwitchOn() ? printableText(text) : redacted;
}

// The sender's name is not taken from the text: a notification without one begins with its title.
QString shownNotificationText(const QString& text, const NotificationSender& sender) {
    if (debugSwitchOn()) return printableText(text);
    return sender.name.isEmpty() ? redacted : printableText(sender.name) + QLatin1Char(' ') + redacted;
}
