/*
 * Shares one X connection among its users and decides who deals with the events that arrive on it.
 * A weak pointer remembers the latest one, so it closes with its last holder and acquire() then
 * opens another.
 */
#include "platform/x11/PointerConnection.h"

#include <QtGlobal>
#include <cstdlib>
#include <utility>

namespace {
std::weak_ptr<PointerConnection> current;
QByteArray currentDisplay;
} // namespace

std::shared_ptr<PointerConnection> PointerConnection::acquire() {
    const QByteArray display = qgetenv("DISPLAY");
    // An error or a changed DISPLAY also leads to a new connection; earlier holders keep theirs.
    if (auto held = current.lock(); held && currentDisplay == display && !held->hasError()) return held;
    return open(display);
}

std::shared_ptr<PointerConnection> PointerConnection::acquireForReading() {
    auto connection = acquire();
    // A connection takes one event reader, so a second gets its own, which later acquire() calls
    // then share.
    if (connection && (connection->wakeReader || connection->readOnThread)) return open(qgetenv("DISPLAY"));
    return connection;
}

std::shared_ptr<PointerConnection> PointerConnection::open(const QByteArray& display) {
    int screen = 0;
    XcbPtr connection(xcb_connect(nullptr, &screen));
    if (xcb_connection_has_error(connection.get())) return nullptr;
    const xcb_window_t root = rootWindow(connection.get(), screen);
    if (root == XCB_NONE) return nullptr;
    std::shared_ptr<PointerConnection> opened(new PointerConnection(std::move(connection), root));
    current = opened;
    currentDisplay = display;
    return opened;
}

PointerConnection::PointerConnection(XcbPtr openConnection, xcb_window_t root)
    : connection(std::move(openConnection))
    , rootId(root) {}

void PointerConnection::setEventReader(std::function<void()> wake) {
    wakeReader = std::move(wake);
}

void PointerConnection::afterIo() const {
    if (readOnThread) return;
    if (wakeReader) {
        wakeReader();
        return;
    }
    // With no reader, queued events are freed here, or they would pile up in memory.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection.get()))
        std::free(event);
}
