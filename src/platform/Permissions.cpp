/*
 * Answers three yes-or-no questions by attempting a small operation and seeing whether it is
 * granted: becoming a monitor on the session bus, querying the X server's input extension, and
 * reading one pixel of the screen. A failure at any step, a missing server or bus included, reads
 * as no. Each query opens its own connection and no result is kept, so a later call sees the state
 * of that moment.
 */
#include "platform/Permissions.h"

#include "platform/XcbHandles.h"

#include <QByteArray>
#include <QFileInfo>
#include <cstdlib>
#include <dbus/dbus.h>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

// The bus answers at once when it is healthy; a stuck bus must not hang the caller for long.
constexpr int busTimeoutMs = 2000;
constexpr const char* busName = "org.freedesktop.DBus";
constexpr const char* busPath = "/org/freedesktop/DBus";
constexpr const char* notificationsRule = "interface='org.freedesktop.Notifications'";

// A private libdbus connection has to be closed before its last reference is dropped; unref alone
// is not enough.
struct ConnectionClose {
    void operator()(DBusConnection* connection) const {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using ConnectionPtr = std::unique_ptr<DBusConnection, ConnectionClose>;
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

// The usual lookup without libdbus's autolaunch, which would start a bus just to answer this question.
QByteArray sessionBusAddress() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty()) return address;
    const QByteArray socket = qgetenv("XDG_RUNTIME_DIR") + "/bus";
    if (socket.startsWith('/') && QFileInfo(QString::fromLocal8Bit(socket)).exists()) {
        // A comma or semicolon in the path would otherwise be read as part of the address syntax.
        // The escaped copy belongs to libdbus's allocator, hence dbus_free; if it is null for lack
        // of memory, the address stays empty and the caller gives up.
        char* escaped = dbus_address_escape_value(socket.constData());
        const QByteArray value = escaped ? "unix:path=" + QByteArray(escaped) : QByteArray();
        dbus_free(escaped);
        return value;
    }
    return {};
}

bool callSucceeds(DBusConnection* connection, DBusMessage* call) {
    DBusError error;
    dbus_error_init(&error);
    // An error reply from the bus comes back as null with the error filled in, just like a
    // timeout, so the pointer alone tells success. The error text is freed unread.
    const MessagePtr reply(dbus_connection_send_with_reply_and_block(connection, call, busTimeoutMs, &error));
    dbus_error_free(&error);
    return bool(reply);
}

MessagePtr busCall(const char* interface, const char* method) {
    return MessagePtr(dbus_message_new_method_call(busName, busPath, interface, method));
}

// Hello is sent by hand so that it, too, has a short timeout.
ConnectionPtr connectToSessionBus() {
    const QByteArray address = sessionBusAddress();
    if (address.isEmpty()) return nullptr;
    DBusError error;
    dbus_error_init(&error);
    ConnectionPtr connection(dbus_connection_open_private(address.constData(), &error));
    dbus_error_free(&error);
    if (!connection) return nullptr;
    // With this set, libdbus would end the whole process when the bus goes away.
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    // The bus serves no other call on a new connection until Hello has been answered, so this
    // comes before the connection is handed out.
    const MessagePtr hello = busCall(busName, "Hello");
    if (!hello || !callSucceeds(connection.get(), hello.get())) return nullptr;
    return connection;
}

bool monitorAccepted(DBusConnection* connection) {
    const MessagePtr call = busCall("org.freedesktop.DBus.Monitoring", "BecomeMonitor");
    if (!call) return false;
    // libdbus takes a string array by the address of a pointer to its first element, which is why
    // the extra variable is needed.
    const char* rules[] = {notificationsRule};
    const char** rulesArray = rules;
    const dbus_uint32_t flags = 0;
    if (!dbus_message_append_args(call.get(), DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &rulesArray, 1,
                                  DBUS_TYPE_UINT32, &flags, DBUS_TYPE_INVALID))
        return false;
    return callSucceeds(connection, call.get());
}

} // namespace

bool Permissions::accessibilityTrusted() {
    const ConnectionPtr connection = connectToSessionBus();
    // Becoming a monitor changes what a connection may do, so it is done on this private one,
    // which is closed on return.
    return connection && monitorAccepted(connection.get());
}

// xcb hands errors back with the reply, so no Xlib error handler can end the process here.
bool Permissions::inputMonitoringGranted() {
    const XcbPtr connection(xcb_connect(nullptr, nullptr));
    // xcb_connect returns an object even when it fails, so the failure has to be asked for here.
    if (xcb_connection_has_error(connection.get())) return false;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection.get(), &xcb_input_id);
    if (!input || !input->present) return false;
    // Asks for 2.2 and accepts a major version of 2 or more: an answer of 2.0 passes, 1.5 does
    // not. An error leaves the reply null, which counts as no.
    const Reply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        connection.get(), xcb_input_xi_query_version(connection.get(), 2, 2), nullptr));
    return version && version->major_version >= 2;
}

bool Permissions::screenCaptureAllowed() {
    int screenNumber = 0;
    const XcbPtr connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) return false;
    const xcb_window_t root = rootWindow(connection.get(), screenNumber);
    if (root == XCB_NONE) return false;
    // One pixel at the top left corner, with all planes selected, is enough to learn whether the
    // server lets the root window be read.
    const auto cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 1, 1, ~0u);
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(connection.get(), cookie, &error));
    free(error);
    return bool(image);
}
