#pragma once

#include <QMultiHash>
#include <QObject>
#include <dbus/dbus.h>
#include <functional>

class QSocketNotifier;

// Lets the Qt event loop of the creating thread do a libdbus connection's socket I/O: each libdbus
// watch becomes QSocketNotifiers, and `afterIo` runs whenever libdbus has handled a wake-up, so that
// the owner can take the messages it read. Destroy this before closing the connection.
class BusWatchNotifiers : public QObject {
public:
    BusWatchNotifiers(DBusConnection* connection, std::function<void()> afterIo);
    ~BusWatchNotifiers() override;

    bool isInstalled() const { return installed; }

private:
    static dbus_bool_t addWatch(DBusWatch* watch, void* self);
    static void removeWatch(DBusWatch* watch, void* self);
    static void toggleWatch(DBusWatch* watch, void* self);
    void add(DBusWatch* watch);
    void addNotifier(DBusWatch* watch, unsigned int flag);
    void remove(DBusWatch* watch);
    void toggle(DBusWatch* watch);

    DBusConnection* connection;
    std::function<void()> afterIo;
    QMultiHash<DBusWatch*, QSocketNotifier*> notifiers;
    bool installed = false;
};
