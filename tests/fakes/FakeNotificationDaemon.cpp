/*
 * Plays the notification service on the session bus, so callers reach it through real D-Bus
 * messages. The constructor claims the name and only then starts the thread that serves calls.
 * From then until the join, that thread alone uses the connection and the id counter.
 */
#include "fakes/FakeNotificationDaemon.h"

#include "common/NotificationTestMessages.h"

namespace {
constexpr const char* daemonName = "org.freedesktop.Notifications";
} // namespace

FakeNotificationDaemon::FakeNotificationDaemon()
    : connection(SessionBus::connect()) {
    // Without a bus, or with the name already taken, no thread starts and ownsName() stays false.
    if (!connection || !requestName()) return;
    owner = true;
    thread = std::thread([this] { serve(); });
}

FakeNotificationDaemon::~FakeNotificationDaemon() {
    stopping = true;
    // The thread uses the connection, so it must finish before the members are destroyed. It is
    // not joinable if the constructor gave up early.
    if (thread.joinable()) thread.join();
}

bool FakeNotificationDaemon::requestName() {
    const SessionBus::Message call = SessionBus::busCall("org.freedesktop.DBus", "RequestName");
    // With another owner present the request fails at once instead of waiting in the queue for the
    // name.
    const dbus_uint32_t flags = DBUS_NAME_FLAG_DO_NOT_QUEUE;
    dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &daemonName, DBUS_TYPE_UINT32, &flags,
                             DBUS_TYPE_INVALID);
    const SessionBus::Message reply = SessionBus::call(connection.get(), call.get());
    dbus_uint32_t result = 0;
    return reply &&
           dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT32, &result, DBUS_TYPE_INVALID) &&
           result == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
}

void FakeNotificationDaemon::serve() {
    while (!stopping) {
        // The 20 ms limit lets the loop notice the stopping flag even when no messages arrive.
        dbus_connection_read_write(connection.get(), 20);
        while (const SessionBus::Message message{dbus_connection_pop_message(connection.get())})
            answer(message.get());
    }
}

void FakeNotificationDaemon::answer(DBusMessage* call) {
    SessionBus::Message reply(dbus_message_new_method_return(call));
    if (dbus_message_is_method_call(call, daemonName, "Notify")) {
        testmessages::appendUint32(reply, nextId++);
    } else if (dbus_message_is_method_call(call, daemonName, "CloseNotification")) {
        dbus_uint32_t id = 0;
        dbus_message_get_args(call, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(connection.get(), testmessages::notificationClosed(id).get(), nullptr);
    } else {
        // Other messages, such as the bus's own signals, get no reply.
        return;
    }
    dbus_connection_send(connection.get(), reply.get(), nullptr);
    dbus_connection_flush(connection.get());
}
