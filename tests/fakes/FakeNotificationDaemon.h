#pragma once

#include "platform/dbus/SessionBus.h"

#include <atomic>
#include <thread>

// Owns org.freedesktop.Notifications on its own thread: answers Notify with ids 1, 2, ... and, like
// a real daemon, announces NotificationClosed before it answers CloseNotification.
class FakeNotificationDaemon {
public:
    FakeNotificationDaemon();
    ~FakeNotificationDaemon();
    FakeNotificationDaemon(const FakeNotificationDaemon&) = delete;
    FakeNotificationDaemon& operator=(const FakeNotificationDaemon&) = delete;

    bool ownsName() const { return owner; }

private:
    bool requestName();
    void serve();
    void answer(DBusMessage* call);

    SessionBus::Connection connection;
    std::atomic<bool> stopping{false};
    bool owner = false;
    quint32 nextId = 1;
    std::thread thread;
};
