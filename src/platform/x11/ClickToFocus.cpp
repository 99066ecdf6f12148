#include "platform/x11/ClickToFocus.h"

#include "platform/x11/WindowManagerCheck.h"
#include "platform/x11/XcbHandles.h"

#include <QGuiApplication>
#include <QList>
#include <xcb/xcb.h>

namespace {

// The buttons of a click; the wheel's turns give no window the keyboard.
constexpr uint8_t clickButtons[] = {1, 2, 3};
// How far below a window manager's frame its client lies.
constexpr int frameDepth = 3;
// WM_HINTS' flag that its input field is set.
constexpr uint32_t inputHint = 1;

xcb_connection_t* qtConnection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* server) {
    return xcb_setup_roots_iterator(xcb_get_setup(server)).data->root;
}

xcb_atom_t atomNamed(xcb_connection_t* server, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(server, xcb_intern_atom(server, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of the window's property; empty when it has none.
QList<uint32_t> values(xcb_connection_t* server, xcb_window_t window, xcb_atom_t property, uint32_t most) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        server, xcb_get_property(server, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, most), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QList<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

bool giveFocus(xcb_connection_t* server, xcb_window_t to, xcb_timestamp_t time) {
    if (to == XCB_NONE) return false;
    // Checked: a window gone or unmapped meanwhile is refused, and the next one tried.
    const Reply<xcb_generic_error_t> refused(
        xcb_request_check(server, xcb_set_input_focus_checked(server, XCB_INPUT_FOCUS_PARENT, to, time)));
    return !refused;
}

// The client window at or below a window the root holds, by the WM_STATE its window manager gave it; none
// when no window manager manages it.
xcb_window_t clientAt(xcb_connection_t* server, xcb_window_t top, xcb_atom_t wmState) {
    QList<xcb_window_t> level{top};
    for (int depth = 0; depth <= frameDepth && !level.isEmpty(); ++depth) {
        QList<xcb_window_t> below;
        for (const xcb_window_t window : level) {
            const Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(
                server, xcb_get_property(server, 0, window, wmState, wmState, 0, 0), nullptr));
            if (state && state->type == wmState) return window;
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(server, xcb_query_tree(server, window), nullptr));
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            below.append(
                QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get())));
        }
        level = below;
    }
    return XCB_NONE;
}

// What a click does with the keyboard, at the click's time.
class Click {
public:
    Click(xcb_connection_t* server, xcb_timestamp_t time, xcb_window_t own, xcb_window_t before)
        : server(server)
        , time(time)
        , own(own)
        , before(before) {}

    void onto(xcb_window_t top) {
        if (top == XCB_NONE) return toActive();
        xcb_window_t client = clientAt(server, top, atomNamed(server, "WM_STATE"));
        // Without a window manager the window clicked is the client; with one, a window of its own (a
        // taskbar) or a window it does not manage passes the click on to it.
        if (client == XCB_NONE && !WindowManagerCheck::running()) client = top;
        if (client == XCB_NONE) return toActive();
        toClient(client);
    }

private:
    // The window the window manager names active, else the one that had the keyboard before ours, else the
    // window under the pointer.
    void toActive() {
        const QList<uint32_t> active =
            values(server, rootOf(server), atomNamed(server, "_NET_ACTIVE_WINDOW"), 1);
        for (const xcb_window_t candidate : {active.value(0, XCB_NONE), before})
            if (candidate != own && giveFocus(server, candidate, time)) return;
        giveFocus(server, XCB_INPUT_FOCUS_POINTER_ROOT, time);
    }

    // As the conventions between clients say: a window that takes input is given the focus, one that asks
    // to take it itself is told to, and one that takes no keys leaves them where the window manager has them.
    void toClient(xcb_window_t client) {
        const QList<uint32_t> hints = values(server, client, XCB_ATOM_WM_HINTS, 2);
        const bool input = hints.size() < 2 || !(hints[0] & inputHint) || hints[1] != 0;
        const xcb_atom_t takeFocus = atomNamed(server, "WM_TAKE_FOCUS");
        const xcb_atom_t protocols = atomNamed(server, "WM_PROTOCOLS");
        const bool asks = values(server, client, protocols, 64).contains(takeFocus);
        if ((input && !giveFocus(server, client, time)) || (!input && !asks)) return toActive();
        // Until it takes the focus itself, keys go to the window under the pointer, the one clicked.
        if (!input) giveFocus(server, XCB_INPUT_FOCUS_POINTER_ROOT, time);
        if (asks) tell(client, protocols, takeFocus);
    }

    void tell(xcb_window_t client, xcb_atom_t protocols, xcb_atom_t takeFocus) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = client;
        message.type = protocols;
        message.data.data32[0] = takeFocus;
        message.data.data32[1] = time;
        // Checked, so that a window gone meanwhile is no error for Qt to report.
        const Reply<xcb_generic_error_t> gone(
            xcb_request_check(server, xcb_send_event_checked(server, 0, client, XCB_EVENT_MASK_NO_EVENT,
                                                             reinterpret_cast<const char*>(&message))));
    }

    xcb_connection_t* server;
    xcb_timestamp_t time;
    xcb_window_t own;
    xcb_window_t before;
};

} // namespace

ClickToFocus::~ClickToFocus() {
    stop();
    if (installed && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

void ClickToFocus::watch(quint32 own, quint32 before) {
    ownWindow = own;
    beforeOwn = before;
    xcb_connection_t* server = qtConnection();
    if (watching || !server) return;
    if (!installed) qGuiApp->installNativeEventFilter(this);
    installed = true;
    // Synchronous for both devices: the click waits in the X server until it is passed on below, and so do
    // keys typed after it, until the keyboard has moved. A grab on the root comes before a window manager's
    // on its frames, which it still gets as the click is passed on. Checked: a button another program holds
    // on the root is left to it, with no error for Qt to report.
    for (const uint8_t button : clickButtons)
        const Reply<xcb_generic_error_t> held(xcb_request_check(
            server, xcb_grab_button_checked(server, 0, rootOf(server), XCB_EVENT_MASK_BUTTON_PRESS,
                                            XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_SYNC, XCB_NONE, XCB_NONE,
                                            button, XCB_MOD_MASK_ANY)));
    watching = true;
}

void ClickToFocus::stop() {
    xcb_connection_t* server = qtConnection();
    if (!watching || !server) return;
    watching = false;
    for (const uint8_t button : clickButtons)
        xcb_ungrab_button(server, button, rootOf(server), XCB_MOD_MASK_ANY);
    xcb_flush(server);
}

bool ClickToFocus::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!watching || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & eventTypeMask) != XCB_BUTTON_PRESS) return false;
    const auto* press = static_cast<const xcb_button_press_event_t*>(message);
    xcb_connection_t* server = qtConnection();
    if (!server || press->event != rootOf(server)) return false;
    // A click into our own window takes the keyboard through its own press.
    if (press->child != ownWindow) Click(server, press->time, ownWindow, beforeOwn).onto(press->child);
    xcb_allow_events(server, XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
    if (press->child != ownWindow) stop();
    xcb_flush(server);
    return true;
}
