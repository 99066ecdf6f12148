#include "platform/x11/Pointer.h"

#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <QCursor>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <xcb/xcb.h>

namespace {

struct RootConnection {
    XcbPtr connection;
    xcb_window_t root = XCB_NONE;
};

RootConnection connectToRoot() {
    int screenNumber = 0;
    XcbPtr connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) return {};
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) return {};
    return {std::move(connection), it.data->root};
}

// The location is asked for at every notification that shows an icon, and opening a connection costs
// more than the question. The connection is opened again after an error or for another display.
RootConnection& sharedConnection() {
    static RootConnection shared;
    static QByteArray display;
    const QByteArray current = qgetenv("DISPLAY");
    if (!shared.connection || xcb_connection_has_error(shared.connection.get()) || current != display) {
        shared = connectToRoot();
        display = current;
    }
    return shared;
}

// X coordinates are 16-bit; out-of-range input pins to the edge instead of wrapping around.
int16_t toCoordinate(int value) {
    return int16_t(
        std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

struct ReplyFree {
    void operator()(void* reply) const { free(reply); }
};

class X11Pointer : public Pointer::Service {
public:
    QPoint location() override;
    void warp(QPoint globalPoint) override;
};

Pointer::Service* installedPointer = nullptr;

} // namespace

QPoint Pointer::location() {
    return shared().location();
}

void Pointer::warp(QPoint globalPoint) {
    shared().warp(globalPoint);
}

Pointer::Service& Pointer::shared() {
    static X11Pointer server;
    return installedPointer ? *installedPointer : server;
}

void Pointer::setShared(Service* service) {
    installedPointer = service;
}

QPoint X11Pointer::location() {
    const RootConnection& x = sharedConnection();
    if (!x.connection) return QCursor::pos();
    const auto cookie = xcb_query_pointer(x.connection.get(), x.root);
    const std::unique_ptr<xcb_query_pointer_reply_t, ReplyFree> reply(
        xcb_query_pointer_reply(x.connection.get(), cookie, nullptr));
    if (!reply) return QCursor::pos();
    return {reply->root_x, reply->root_y};
}

void X11Pointer::warp(QPoint globalPoint) {
    const RootConnection x = connectToRoot();
    if (!x.connection) {
        QCursor::setPos(globalPoint);
        return;
    }
    // Checked so the server has applied the warp before a caller reads the location back.
    const auto cookie =
        xcb_warp_pointer_checked(x.connection.get(), XCB_NONE, x.root, 0, 0, 0, 0,
                                 toCoordinate(globalPoint.x()), toCoordinate(globalPoint.y()));
    free(xcb_request_check(x.connection.get(), cookie));
}
