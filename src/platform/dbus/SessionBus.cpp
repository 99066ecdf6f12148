/*
 * Opens private session bus connections and makes blocking calls on them. connect() finds the
 * address, opens the connection and registers it with Hello; only then can becomeMonitor() turn it
 * into a monitor. Errors are not passed on: callers see a null pointer, an empty address or false.
 */
#include "platform/dbus/SessionBus.h"

#include <QFileInfo>
#include <vector>

namespace {

constexpr const char* busName = "org.freedesktop.DBus";
constexpr const char* busPath = "/org/freedesktop/DBus";

} // namespace

QByteArray SessionBus::socketAddress(const QByteArray& socket) {
    // Escaping turns a path such as "/tmp/a b" into "/tmp/a%20b". The result is null when memory
    // runs out, and belongs to the caller, who must give it back with dbus_free().
    char* escaped = dbus_address_escape_value(socket.constData());
    const QByteArray value = escaped ? "unix:path=" + QByteArray(escaped) : QByteArray();
    dbus_free(escaped);
    return value;
}

void SessionBus::ConnectionClose::operator()(DBusConnection* connection) const {
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

void SessionBus::MessageUnref::operator()(DBusMessage* message) const {
    dbus_message_unref(message);
}

// The usual lookup without libdbus's autolaunch, which would start a bus just to answer this question.
QByteArray SessionBus::address() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address;
    const QByteArray socket = qgetenv("XDG_RUNTIME_DIR") + "/bus";
    // The slash test refuses a relative runtime directory.
    if (socket.startsWith('/') && QFileInfo(QString::fromLocal8Bit(socket)).exists())
        return socketAddress(socket);
    return {};
}

// Hello is sent by hand so that it, too, has a short timeout.
SessionBus::Connection SessionBus::connect() {
    const QByteArray busAddress = address();
    if (busAddress.isEmpty()) return nullptr;
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with other libdbus users in the process, so closing it
    // cannot cut them off.
    Connection connection(dbus_connection_open_private(busAddress.constData(), &error));
    dbus_error_free(&error);
    if (!connection) return nullptr;
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    const Message hello = busCall(busName, "Hello");
    // The bus serves no other method until Hello has been answered. On failure the early return
    // closes the connection through its deleter.
    if (!hello || !call(connection.get(), hello.get())) return nullptr;
    return connection;
}

SessionBus::Message SessionBus::busCall(const char* interface, const char* method) {
    return Message(dbus_message_new_method_call(busName, busPath, interface, method));
}

SessionBus::Message SessionBus::call(DBusConnection* connection, DBusMessage* message) {
    DBusError error;
    dbus_error_init(&error);
    // An error reply comes back as null with `error` filled in, just like a timeout, so a non-null
    // reply means success.
    Message reply(dbus_connection_send_with_reply_and_block(connection, message, timeoutMs, &error));
    dbus_error_free(&error);
    return reply;
}

bool SessionBus::becomeMonitor(DBusConnection* connection, const QList<QByteArray>& rules) {
    const Message message = busCall("org.freedesktop.DBus.Monitoring", "BecomeMonitor");
    if (!message) return false;
    // These pointers borrow the bytes of `rules`, which outlive the append; libdbus copies the
    // strings into the message.
    std::vector<const char*> ruleStrings;
    for (const QByteArray& rule : rules)
        ruleStrings.push_back(rule.constData());
    // libdbus takes an array argument as the address of a pointer to its first item, hence this
    // variable.
    const char** ruleArray = ruleStrings.data();
    const dbus_uint32_t flags = 0;
    if (!dbus_message_append_args(message.get(), DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &ruleArray,
                                  int(ruleStrings.size()), DBUS_TYPE_UINT32, &flags, DBUS_TYPE_INVALID))
        return false;
    return bool(call(connection, message.get()));
}
