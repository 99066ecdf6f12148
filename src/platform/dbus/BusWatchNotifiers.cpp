#include "platform/dbus/BusWatchNotifiers.h"

#include <QSocketNotifier>

BusWatchNotifiers::BusWatchNotifiers(DBusConnection* connection, std::function<void()> afterIo)
    : connection(connection)
    , afterIo(std::move(afterIo)) {
    installed =
        dbus_connection_set_watch_functions(connection, addWatch, removeWatch, toggleWatch, this, nullptr);
}

// libdbus hands every remaining watch to removeWatch here.
BusWatchNotifiers::~BusWatchNotifiers() {
    dbus_connection_set_watch_functions(connection, nullptr, nullptr, nullptr, nullptr, nullptr);
}

dbus_bool_t BusWatchNotifiers::addWatch(DBusWatch* watch, void* self) {
    static_cast<BusWatchNotifiers*>(self)->add(watch);
    return TRUE;
}

void BusWatchNotifiers::removeWatch(DBusWatch* watch, void* self) {
    static_cast<BusWatchNotifiers*>(self)->remove(watch);
}

void BusWatchNotifiers::toggleWatch(DBusWatch* watch, void* self) {
    static_cast<BusWatchNotifiers*>(self)->toggle(watch);
}

void BusWatchNotifiers::add(DBusWatch* watch) {
    const unsigned int flags = dbus_watch_get_flags(watch);
    if (flags & DBUS_WATCH_READABLE) addNotifier(watch, DBUS_WATCH_READABLE);
    if (flags & DBUS_WATCH_WRITABLE) addNotifier(watch, DBUS_WATCH_WRITABLE);
}

void BusWatchNotifiers::addNotifier(DBusWatch* watch, unsigned int flag) {
    const auto type = flag == DBUS_WATCH_READABLE ? QSocketNotifier::Read : QSocketNotifier::Write;
    auto* notifier = new QSocketNotifier(dbus_watch_get_unix_fd(watch), type, this);
    notifier->setEnabled(dbus_watch_get_enabled(watch));
    // libdbus may remove, and free, the watch while handling it: nothing touches it afterwards.
    connect(notifier, &QSocketNotifier::activated, this, [this, watch, flag] {
        dbus_watch_handle(watch, flag);
        afterIo();
    });
    notifiers.insert(watch, notifier);
}

// Called from inside dbus_watch_handle when the connection drops, so the notifier that is being
// handled must outlive this call.
void BusWatchNotifiers::remove(DBusWatch* watch) {
    for (QSocketNotifier* notifier : notifiers.values(watch)) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    notifiers.remove(watch);
}

void BusWatchNotifiers::toggle(DBusWatch* watch) {
    for (QSocketNotifier* notifier : notifiers.values(watch))
        notifier->setEnabled(dbus_watch_get_enabled(watch));
}
