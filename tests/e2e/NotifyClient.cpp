/*
 * Sends notification requests over the session bus, opening a connection for each request and
 * keeping nothing between them. notify() builds its message by hand with libdbus, while the others
 * take theirs from the shared test messages. notify() and gtkNotify() return once the message is
 * flushed, so their true means sent and not shown. notifyForId() and closeNotification() go
 * through SessionBus::call() and judge by its reply.
 */
#include "e2e/NotifyClient.h"

#include "common/NotificationTestMessages.h"

#include <dbus/dbus.h>

bool NotifyClient::notify(const QString& appName, const QString& summary, const QString& body) {
    DBusError error;
    dbus_error_init(&error);
    // A private connection, because libdbus does not let a caller close a shared one, and this one
    // is closed below.
    DBusConnection* connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        dbus_error_free(&error);
        return false;
    }
    DBusMessage* call =
        dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify");
    // These arrays own the bytes the pointers below refer to, so they must live until the text is
    // appended. D-Bus strings have to be UTF-8.
    const QByteArray app = appName.toUtf8(), title = summary.toUtf8(), text = body.toUtf8();
    const char* appText = app.constData();
    const char* icon = "";
    const char* titleText = title.constData();
    const char* bodyText = text.constData();
    // Zero replaces no earlier notification, and a timeout of -1 leaves the expiry to the daemon.
    dbus_uint32_t replaces = 0;
    dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    // The order of the appends is the signature of Notify, susssasa{sv}i; a daemon would refuse
    // another order.
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appText);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &titleText);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText);
    // An empty array still has to be opened and closed, since that puts its element type into the
    // message.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
    dbus_message_iter_close_container(&args, &actions);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    dbus_message_iter_close_container(&args, &hints);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    const bool sent = dbus_connection_send(connection, call, nullptr);
    // Sending only queues the message; without the flush, closing the connection could lose it.
    dbus_connection_flush(connection);
    dbus_message_unref(call);
    // A private connection must be closed before its last reference is dropped.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return sent;
}

bool NotifyClient::closeNotification(quint32 id) {
    const SessionBus::Connection connection = SessionBus::connect();
    // The connection is tested first, so get() is not used on a failed one. Success means that a
    // reply came back.
    return connection && SessionBus::call(connection.get(), testmessages::closeNotification(id).get());
}

bool NotifyClient::gtkNotify(const QString& appId, const QString& id, const QString& title,
                             const QString& body) {
    const SessionBus::Connection connection = SessionBus::connect();
    if (!connection) return false;
    const SessionBus::Message add = testmessages::gtkAdd(
        appId.toUtf8(), id.toUtf8(), {{"title", title.toUtf8()}, {"body", body.toUtf8()}});
    const bool sent = dbus_connection_send(connection.get(), add.get(), nullptr);
    dbus_connection_flush(connection.get());
    return sent;
}

std::optional<quint32> NotifyClient::notifyForId(const QString& appName, const QString& summary,
                                                 const QString& body) {
    const SessionBus::Connection connection = SessionBus::connect();
    if (!connection) return std::nullopt;
    const SessionBus::Message call = testmessages::notify(
        {.appName = appName.toUtf8(), .summary = summary.toUtf8(), .body = body.toUtf8(), .hints = {}});
    const SessionBus::Message reply = SessionBus::call(connection.get(), call.get());
    dbus_uint32_t id = 0;
    // A missing reply, or one whose first argument is not a UINT32, gives nullopt and not an id of
    // 0.
    if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID))
        return std::nullopt;
    return id;
}
