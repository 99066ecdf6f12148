#pragma once

#include <QByteArray>
#include <QList>
#include <dbus/dbus.h>
#include <memory>

// Private libdbus connections to the session bus. Every call has a short timeout: the bus answers
// at once when it is healthy, and a stuck bus must not hang the caller for long.
class SessionBus {
public:
    struct ConnectionClose {
        void operator()(DBusConnection* connection) const;
    };
    struct MessageUnref {
        void operator()(DBusMessage* message) const;
    };
    using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;
    using Message = std::unique_ptr<DBusMessage, MessageUnref>;

    static constexpr int timeoutMs = 2000;

    // $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when that socket exists, else empty.
    static QByteArray address();
    // A registered private connection, or null when no bus answers.
    static Connection connect();
    // A method call to the bus itself.
    static Message busCall(const char* interface, const char* method);
    // The reply, or null on an error reply or a timeout.
    static Message call(DBusConnection* connection, DBusMessage* message);
    // After this succeeds the bus copies matching traffic to the connection, which must never send again.
    static bool becomeMonitor(DBusConnection* connection, const QList<QByteArray>& rules);
    // The bus address of a unix socket path, escaped as libdbus wants it; empty when it cannot be.
    static QByteArray socketAddress(const QByteArray& socket);
};
