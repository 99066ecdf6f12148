/*
 * Lets a test describe a notification by the few values it cares about and get a finished D-Bus
 * message back. For a call with unusual arguments, a test can take the bare call of an interface
 * and append them itself, in the order they are to have in the message.
 */
#pragma once

#include "platform/common/AccessibilityElement.h"
#include "platform/dbus/SessionBus.h"

#include <QByteArray>
#include <QList>
#include <ostream>
#include <variant>

// Builders for the bus messages that programs send when they post or withdraw notifications.
namespace testmessages {

// One key and value of an a{sv} dictionary. A further value type needs both an alternative here
// and a branch in appendVariant.
struct Entry {
    QByteArray name;
    std::variant<QByteArray, qint32> value;
};

// The defaults make a complete notification, so a test sets only what matters to it.
struct Notify {
    QByteArray appName = "Firefox";
    // 0 asks for a new notification; another number names the one to be replaced.
    quint32 replacesId = 0;
    QByteArray summary = "Hi";
    QByteArray body = "There";
    QList<Entry> hints = {{"desktop-entry", QByteArray("firefox.desktop")}};
};

SessionBus::Message notify(const Notify& notify = {});
SessionBus::Message closeNotification(quint32 id);
// This is a signal that the service sends, not a call to it.
SessionBus::Message notificationClosed(quint32 id);
// callSerial must be the serial of the call being answered, and id is the number the service
// assigned to the notification.
SessionBus::Message notifyReply(const char* caller, quint32 callSerial, quint32 id);
SessionBus::Message gtkAdd(const QByteArray& appId, const QByteArray& id, const QList<Entry>& entries);
SessionBus::Message gtkRemove(const QByteArray& appId, const QByteArray& id);
SessionBus::Message portalAdd(const QByteArray& id, const QList<Entry>& entries);
SessionBus::Message portalRemove(const QByteArray& id);

// A call to a notification interface with whatever arguments the test appends.
SessionBus::Message freedesktopCall(const char* member);
SessionBus::Message gtkCall(const char* member);
SessionBus::Message portalCall(const char* member);
void appendString(SessionBus::Message& message, const QByteArray& value);
void appendInt32(SessionBus::Message& message, qint32 value);
void appendUint32(SessionBus::Message& message, quint32 value);
void appendEntries(SessionBus::Message& message, const QList<Entry>& entries);

// The tree a notification should become.
AccessibilityElement tree(std::optional<QString> appName, std::optional<QString> identifier,
                          std::optional<QString> title, std::optional<QString> description);

} // namespace testmessages

void PrintTo(const AccessibilityElement& element, std::ostream* out);
