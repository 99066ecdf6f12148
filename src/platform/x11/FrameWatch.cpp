#include "platform/x11/FrameWatch.h"

#include "platform/x11/XcbHandles.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QWindow>
#include <chrono>
#include <thread>
#include <utility>
#include <xcb/xcb.h>

namespace {

// The frame last seen around any window of ours, else the one the window manager said it would give one:
// the one it will likely give the next.
std::optional<QMargins> seenLast;

xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// _NET_FRAME_EXTENTS holds left, right, top and bottom.
std::optional<QMargins> announcedOn(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

// Asked of the window manager (_NET_REQUEST_FRAME_EXTENTS) for a window made for the question and never
// shown: it announces the frame it would put around it. A window manager answers at once, while it is idle,
// or not at all. Fluxbox answers only the question asked for the root window, on the root window: that
// answer counts where the window's own has none, and is taken off the root again, where it means nothing.
std::optional<QMargins> askFrame(xcb_connection_t* connection, xcb_atom_t extents) {
    constexpr std::chrono::milliseconds answerWithin{100};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t asking = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, asking, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_delete_property(connection, screen->root, extents);
    const xcb_atom_t request = atomNamed(connection, QByteArrayLiteral("_NET_REQUEST_FRAME_EXTENTS"));
    for (const xcb_window_t about : {asking, screen->root}) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = about;
        message.type = request;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
    std::optional<QMargins> answer;
    const auto deadline = std::chrono::steady_clock::now() + answerWithin;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        // The root's first: a window manager answering both answers the window's question first.
        const std::optional<QMargins> onRoot = announcedOn(connection, screen->root, extents);
        answer = announcedOn(connection, asking, extents);
        if (!answer) answer = onRoot;
        if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    xcb_delete_property(connection, screen->root, extents);
    xcb_destroy_window(connection, asking);
    xcb_flush(connection);
    return answer;
}

// Qt learns of no window of its own that another program destroyed, and goes on sending requests for it
// (unmapping it as it closes, destroying it): their errors are no fault of ours, and are dropped here before
// Qt reports them.
class GoneWindowErrors : public QObject, public QAbstractNativeEventFilter {
public:
    static GoneWindowErrors& shared() {
        static QPointer<GoneWindowErrors> errors;
        if (!errors) {
            errors = new GoneWindowErrors(QCoreApplication::instance());
            QCoreApplication::instance()->installNativeEventFilter(errors);
        }
        return *errors;
    }
    void add(xcb_window_t window) { gone.insert(window); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || gone.isEmpty()) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (event->response_type != 0) return false;
        return gone.contains(reinterpret_cast<const xcb_generic_error_t*>(event)->resource_id);
    }

private:
    using QObject::QObject;
    QSet<xcb_window_t> gone;
};

// Reads the window manager's announcements among the events Qt's own connection receives: Qt already asks
// for property changes of its windows, and for their structure's changes, their end among them.
class X11FrameWatch : public FrameWatch, public QAbstractNativeEventFilter {
public:
    X11FrameWatch(QWindow* window, xcb_connection_t* connection, xcb_atom_t extents)
        : FrameWatch(window)
        , window(window)
        , connection(connection)
        , extents(extents) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11FrameWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !window || !window->handle()) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & eventTypeMask) == XCB_DESTROY_NOTIFY) {
            const auto* end = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (end->window != window->winId()) return false;
            GoneWindowErrors::shared().add(end->window);
            destroyed = true;
            emit destroyedElsewhere();
            return false;
        }
        // A window manager that moves the frame tells the window where it now stands on the screen in an
        // event of its own (the X server's own says where it stands in the frame).
        if (event->response_type == uint8_t(XCB_CONFIGURE_NOTIFY | ~eventTypeMask)) {
            const auto* moved = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (moved->window == window->winId()) landed(QPoint(moved->x, moved->y));
            return false;
        }
        if ((event->response_type & eventTypeMask) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom == extents && change->window == window->winId()) emit frameChanged();
        return false;
    }

    std::optional<QMargins> frame() const override {
        if (!window || !window->handle()) return std::nullopt;
        std::optional<QMargins> found = announcedFrame();
        if (!found) found = frameAround();
        if (found && !found->isNull()) seenLast = *found;
        return found;
    }

    std::optional<QPoint> origin() const override {
        if (!window || !window->handle()) return std::nullopt;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, xcb_window_t(window->winId()), root, 0, 0),
            nullptr));
        if (!reply) return std::nullopt;
        return QPoint(reply->dst_x, reply->dst_y);
    }

    // The place asked is the reference point of the window's gravity: its own top-left for static gravity,
    // else its frame's top-left, as the frame is announced (Qt asks with one of those two). Some window
    // managers take it for the window's own top-left whatever the gravity (i3): where the window lands
    // tells which, and the request is sent again the other way.
    void requestOrigin(QPoint pixel) override {
        if (!window || !window->handle()) return;
        const std::optional<QMargins> around = frame();
        const QPoint offset =
            around && gravity() != XCB_GRAVITY_STATIC ? QPoint(around->left(), around->top()) : QPoint();
        asked = offset.isNull() ? std::nullopt : std::optional(Asked{pixel, offset});
        send(offset.isNull() || placesWindowItself ? pixel : pixel - offset);
    }

    bool buttonHeld() const override {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const Reply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
        return reply && (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1);
    }

    bool gone() const override { return destroyed; }

private:
    // _NET_FRAME_EXTENTS holds left, right, top and bottom.
    std::optional<QMargins> announcedFrame() const {
        return announcedOn(connection, xcb_window_t(window->winId()), extents);
    }

    // A window manager that announces no frame (i3) still puts the window in a frame window of its own: the
    // frame is that window's edges around ours. None while the window is not in one.
    std::optional<QMargins> frameAround() const {
        const xcb_window_t own = xcb_window_t(window->winId());
        const std::optional<xcb_window_t> top = topLevelOf(own);
        if (!top || *top == own) return std::nullopt;
        const Reply<xcb_get_geometry_reply_t> outer(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, *top), nullptr));
        const Reply<xcb_get_geometry_reply_t> inner(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, own), nullptr));
        const std::optional<QPoint> at = origin();
        if (!outer || !inner || !at) return std::nullopt;
        const int border = outer->border_width;
        const QRect frame(outer->x, outer->y, outer->width + 2 * border, outer->height + 2 * border);
        const QRect client(*at, QSize(inner->width, inner->height));
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    }

    // The window's ancestor that is a child of the root: the window manager's frame, or the window itself.
    std::optional<xcb_window_t> topLevelOf(xcb_window_t child) const {
        for (int depth = 0; depth < maximumDepth; ++depth) {
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection, xcb_query_tree(connection, child), nullptr));
            if (!tree) return std::nullopt;
            if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return child;
            child = tree->parent;
        }
        return std::nullopt;
    }

    // A place asked for the window's own top-left, and its frame's offset from it.
    struct Asked {
        QPoint window, offset;
    };

    void send(QPoint pixel) {
        const uint32_t values[] = {uint32_t(pixel.x()), uint32_t(pixel.y())};
        xcb_configure_window(connection, xcb_window_t(window->winId()),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(connection);
    }

    // The window found where the other reading of the request would have put it: the window manager reads
    // requests that way, this one and the ones after.
    void landed(QPoint at) {
        if (!asked) return;
        const QPoint misread =
            placesWindowItself ? asked->window + asked->offset : asked->window - asked->offset;
        if (at == misread) {
            placesWindowItself = !placesWindowItself;
            send(placesWindowItself ? asked->window : asked->window - asked->offset);
        }
        if (at == misread || at == asked->window) asked.reset();
    }

    // From the window's size hints: eighteen cardinals, the flags first and the gravity last, present
    // when the flags say so; north-west when absent.
    uint32_t gravity() const {
        constexpr uint32_t givesGravity = 1u << 9;
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, xcb_window_t(window->winId()),
                                                    XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                                   nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 18 * 4)
            return XCB_GRAVITY_NORTH_WEST;
        const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return (hints[0] & givesGravity) ? hints[17] : uint32_t(XCB_GRAVITY_NORTH_WEST);
    }

    QPointer<QWindow> window;
    xcb_connection_t* connection;
    xcb_atom_t extents;
    std::optional<Asked> asked;
    bool destroyed = false;
    // Frames nest a few windows deep; a longer chain is no frame of a window manager's.
    static constexpr int maximumDepth = 8;
    // One window manager at a time: learnt from any window, it holds for all.
    static inline bool placesWindowItself = false;
};

} // namespace

std::optional<QMargins> FrameWatch::expectedFrame() {
    static bool asked = false;
    if (seenLast || std::exchange(asked, true)) return seenLast;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t extents = atomNamed(connection, QByteArrayLiteral("_NET_FRAME_EXTENTS"));
    if (extents != XCB_ATOM_NONE && !seenLast) seenLast = askFrame(connection, extents);
    return seenLast;
}

FrameWatch* FrameWatch::watch(QWindow* window) {
    if (auto* watch = window->findChild<FrameWatch*>(QString(), Qt::FindDirectChildrenOnly)) return watch;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    const xcb_atom_t extents = atomNamed(x11->connection(), QByteArrayLiteral("_NET_FRAME_EXTENTS"));
    if (extents == XCB_ATOM_NONE) return nullptr;
    return new X11FrameWatch(window, x11->connection(), extents);
}
