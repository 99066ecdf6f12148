/*
 * Asks the X server, over Qt's own connection, whether the window named on the root window also
 * names itself; the lookups block for their replies, and a failed one yields false.
 */
#include "platform/x11/WindowManagerCheck.h"

#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <QGuiApplication>
#include <optional>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name) {
    // The 1 means only-if-exists: a name nobody has interned gives none instead of creating an
    // atom.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window the property names; none when it is missing or the window is gone.
std::optional<xcb_window_t> namedWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A missing property still gets a reply, with format 0; one window id is exactly 4 bytes.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) return std::nullopt;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

bool WindowManagerCheck::running() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Borrowed from Qt, so never disconnected here.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const xcb_atom_t check = atom(connection, QByteArrayLiteral("_NET_SUPPORTING_WM_CHECK"));
    if (check == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::optional<xcb_window_t> own = namedWindow(connection, root, check);
    // If root names 0x400001, window 0x400001 must name 0x400001 too; an empty second read never
    // equals it.
    return own && namedWindow(connection, *own, check) == own;
}
