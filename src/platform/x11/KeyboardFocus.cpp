/*
 * Reads and sets the X server's input focus over the connection Qt already holds. holder() and
 * give() each wait for the server's answer, and handOver() joins the two so that focus moves only
 * from the expected window.
 */
#include "platform/x11/KeyboardFocus.h"

#include "platform/x11/XcbHandles.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* connection() {
    // Null before the application object exists and on a platform other than X11.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

quint32 KeyboardFocus::holder() {
    xcb_connection_t* server = connection();
    if (!server) return 0;
    const Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(server, xcb_get_input_focus(server), nullptr));
    return reply ? reply->focus : 0;
}

void KeyboardFocus::handOver(quint32 from, quint32 to) {
    if (holder() == from) give(to);
}

bool KeyboardFocus::give(quint32 to) {
    xcb_connection_t* server = connection();
    // XCB_NONE is a valid target for the server and would leave no window with the focus, so it is
    // turned away here.
    if (!server || to == XCB_NONE) return false;
    // Checked, so that a window gone or hidden meanwhile is no error for Qt to report.
    const Reply<xcb_generic_error_t> refused(xcb_request_check(
        server, xcb_set_input_focus_checked(server, XCB_INPUT_FOCUS_PARENT, to, XCB_CURRENT_TIME)));
    return !refused;
}
