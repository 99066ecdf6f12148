/*
 * Builds D-Bus messages for three notification interfaces with libdbus, and the accessibility
 * elements to compare results with. A builder of a call starts from the fixed address of its
 * service and adds arguments through the append functions. Those write at the end of the message,
 * so the order of the calls is the order of the arguments, and the signature grows along with
 * them.
 */
#include "common/NotificationTestMessages.h"

namespace testmessages {

namespace {

DBusMessage* call(const char* destination, const char* path, const char* interface, const char* member) {
    return dbus_message_new_method_call(destination, path, interface, member);
}

// A D-Bus variant carries its own signature, so the container is opened with the type of the
// alternative held: "s" for bytes, "i" for an integer.
void appendVariant(DBusMessageIter* entry, const std::variant<QByteArray, qint32>& value) {
    DBusMessageIter variant;
    if (const auto* text = std::get_if<QByteArray>(&value)) {
        // libdbus takes the address of the value, which for a string is the address of a char
        // pointer, so the pointer needs a variable of its own.
        const char* data = text->constData();
        dbus_message_iter_open_container(entry, DBUS_TYPE_VARIANT, "s", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &data);
    } else {
        const dbus_int32_t number = std::get<qint32>(value);
        dbus_message_iter_open_container(entry, DBUS_TYPE_VARIANT, "i", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &number);
    }
    dbus_message_iter_close_container(entry, &variant);
}

// The type must match what value points to, as the void pointer hides a mismatch from the
// compiler: a char pointer for a string, a 32-bit integer for the number types.
void appendBasic(SessionBus::Message& message, int type, const void* value) {
    DBusMessageIter arguments;
    // This places the iterator behind the arguments already there, so repeated calls add to the
    // message and replace nothing.
    dbus_message_iter_init_append(message.get(), &arguments);
    dbus_message_iter_append_basic(&arguments, type, value);
}

} // namespace

SessionBus::Message freedesktopCall(const char* member) {
    return SessionBus::Message(call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                    "org.freedesktop.Notifications", member));
}

SessionBus::Message gtkCall(const char* member) {
    return SessionBus::Message(
        call("org.gtk.Notifications", "/org/gtk/Notifications", "org.gtk.Notifications", member));
}

SessionBus::Message portalCall(const char* member) {
    return SessionBus::Message(call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                    "org.freedesktop.portal.Notification", member));
}

void appendString(SessionBus::Message& message, const QByteArray& value) {
    const char* data = value.constData();
    appendBasic(message, DBUS_TYPE_STRING, &data);
}

void appendInt32(SessionBus::Message& message, qint32 value) {
    const dbus_int32_t number = value;
    appendBasic(message, DBUS_TYPE_INT32, &number);
}

void appendUint32(SessionBus::Message& message, quint32 value) {
    const dbus_uint32_t number = value;
    appendBasic(message, DBUS_TYPE_UINT32, &number);
}

// Appends a single a{sv} argument. Containers must close in the reverse order of opening: variant,
// entry, array. An empty list still appends an empty array, so the argument keeps its place in the
// signature.
void appendEntries(SessionBus::Message& message, const QList<Entry>& entries) {
    DBusMessageIter arguments, array;
    dbus_message_iter_init_append(message.get(), &arguments);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &array);
    for (const Entry& item : entries) {
        DBusMessageIter entry;
        const char* name = item.name.constData();
        // The signature is null because the array's {sv} already fixes what an entry holds;
        // libdbus expects none for a dict entry.
        dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
        appendVariant(&entry, item.value);
        dbus_message_iter_close_container(&array, &entry);
    }
    dbus_message_iter_close_container(&arguments, &array);
}

// The arguments follow the signature of Notify, susssasa{sv}i: application name, replaced id,
// icon, summary, body, actions, hints and timeout. The icon is left empty.
SessionBus::Message notify(const Notify& notify) {
    SessionBus::Message message = freedesktopCall("Notify");
    appendString(message, notify.appName);
    appendUint32(message, notify.replacesId);
    appendString(message, "");
    appendString(message, notify.summary);
    appendString(message, notify.body);
    // The actions go in as an empty array of strings. Without it the hints would move up into the
    // place of the actions.
    DBusMessageIter arguments, actions;
    dbus_message_iter_init_append(message.get(), &arguments);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "s", &actions);
    dbus_message_iter_close_container(&arguments, &actions);
    appendEntries(message, notify.hints);
    // A timeout of -1 leaves the time on screen to the notification service.
    appendInt32(message, -1);
    return message;
}

SessionBus::Message closeNotification(quint32 id) {
    SessionBus::Message message = freedesktopCall("CloseNotification");
    appendUint32(message, id);
    return message;
}

SessionBus::Message notificationClosed(quint32 id) {
    SessionBus::Message message(dbus_message_new_signal(
        "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "NotificationClosed"));
    appendUint32(message, id);
    // Reason 3 means that the notification was closed by a call to CloseNotification.
    appendUint32(message, 3);
    return message;
}

// Stands in for the service's answer to a Notify call. The message is made without the call at
// hand, so the two fields that tie it to that call, destination and reply serial, are set by hand.
SessionBus::Message notifyReply(const char* caller, quint32 callSerial, quint32 id) {
    SessionBus::Message message(dbus_message_new(DBUS_MESSAGE_TYPE_METHOD_RETURN));
    dbus_message_set_destination(message.get(), caller);
    dbus_message_set_reply_serial(message.get(), callSerial);
    appendUint32(message, id);
    return message;
}

SessionBus::Message gtkAdd(const QByteArray& appId, const QByteArray& id, const QList<Entry>& entries) {
    SessionBus::Message message = gtkCall("AddNotification");
    appendString(message, appId);
    appendString(message, id);
    appendEntries(message, entries);
    return message;
}

SessionBus::Message gtkRemove(const QByteArray& appId, const QByteArray& id) {
    SessionBus::Message message = gtkCall("RemoveNotification");
    appendString(message, appId);
    appendString(message, id);
    return message;
}

// The portal call has no application id argument: its signature is sa{sv}, where gtkAdd sends
// ssa{sv}.
SessionBus::Message portalAdd(const QByteArray& id, const QList<Entry>& entries) {
    SessionBus::Message message = portalCall("AddNotification");
    appendString(message, id);
    appendEntries(message, entries);
    return message;
}

SessionBus::Message portalRemove(const QByteArray& id) {
    SessionBus::Message message = portalCall("RemoveNotification");
    appendString(message, id);
    return message;
}

// The result has two levels: an AXApplication titled with appName, and in it one AXGroup with the
// other three values. A value left out stays absent, which is not the same as an empty string.
AccessibilityElement tree(std::optional<QString> appName, std::optional<QString> identifier,
                          std::optional<QString> title, std::optional<QString> description) {
    const AccessibilityElement group{
        "AXGroup", std::move(identifier), std::move(title), std::move(description), {}};
    return {"AXApplication", std::nullopt, std::move(appName), std::nullopt, {group}};
}

} // namespace testmessages

namespace {

// An absent value prints as none without quotes, so it can be told from the text "none" and from
// an empty string.
void printField(const char* name, const std::optional<QString>& value, std::ostream* out) {
    *out << ' ' << name << '=' << (value ? '"' + value->toStdString() + '"' : std::string("none"));
}

} // namespace

// GoogleTest finds this function by the namespace of its argument, so it has to stay beside
// AccessibilityElement. Children print inside their parent's braces, as in {AXApplication
// identifier=none title="Firefox" description=none {AXGroup ...}}.
void PrintTo(const AccessibilityElement& element, std::ostream* out) {
    *out << '{' << element.role.toStdString();
    printField("identifier", element.identifier, out);
    printField("title", element.title, out);
    printField("description", element.description, out);
    for (const AccessibilityElement& child : element.children) {
        *out << ' ';
        PrintTo(child, out);
    }
    *out << '}';
}
