#pragma once

#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <functional>
#include <memory>

// The X connection of the pointer path. The input monitor reads raw input from it and asks it where the
// pointer is, and the overlay window is moved on it, so a pointer event costs one round trip and one
// write on one socket. Shared by whoever holds it; closed when the last holder lets go.
class PointerConnection {
public:
    // The connection to $DISPLAY, opened when no holder has a working one to it; nullptr when the
    // display cannot be reached.
    static std::shared_ptr<PointerConnection> acquire();
    // The same for the one who reads its events: a connection whose events someone else reads already
    // is not shared with a second reader, which would take events from the first.
    static std::shared_ptr<PointerConnection> acquireForReading();
    PointerConnection(const PointerConnection&) = delete;
    PointerConnection& operator=(const PointerConnection&) = delete;

    xcb_connection_t* get() const { return connection.get(); }
    xcb_window_t root() const { return rootId; }
    bool hasError() const { return xcb_connection_has_error(connection.get()) != 0; }

    // xcb reads whatever the socket holds whenever it writes or waits for a reply, and events read that
    // way no longer wake the socket's reader. The reader installs wake (nothing to stop reading), and
    // everyone else calls afterIo once they have flushed or waited on the connection. Without a reader
    // such events are dropped, so they cannot pile up.
    void setEventReader(std::function<void()> wake);
    // A thread that waits in xcb for events needs no hand-over: xcb wakes it when another thread reads
    // events along with a reply.
    void setReadOnThread(bool onThread) { readOnThread = onThread; }
    void afterIo() const;

private:
    PointerConnection(XcbPtr connection, xcb_window_t root);
    static std::shared_ptr<PointerConnection> open(const QByteArray& display);

    XcbPtr connection;
    xcb_window_t rootId = XCB_NONE;
    std::function<void()> wakeReader;
    bool readOnThread = false;
};
