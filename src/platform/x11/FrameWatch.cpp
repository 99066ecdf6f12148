#include "platform/x11/FrameWatch.h"

#include "platform/x11/XcbHandles.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

xcb_atom_t frameExtentsAtom(xcb_connection_t* connection) {
    static const QByteArray name = QByteArrayLiteral("_NET_FRAME_EXTENTS");
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads the window manager's announcements among the events Qt's own connection receives: Qt already asks
// for property changes of its windows.
class X11FrameWatch : public FrameWatch, public QAbstractNativeEventFilter {
public:
    X11FrameWatch(QWindow* window, xcb_atom_t extents)
        : FrameWatch(window)
        , window(window)
        , extents(extents) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11FrameWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !window || !window->handle()) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & eventTypeMask) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom == extents && change->window == window->winId()) emit frameChanged();
        return false;
    }

private:
    QPointer<QWindow> window;
    xcb_atom_t extents;
};

} // namespace

FrameWatch* FrameWatch::watch(QWindow* window) {
    if (auto* watch = window->findChild<FrameWatch*>(QString(), Qt::FindDirectChildrenOnly)) return watch;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    const xcb_atom_t extents = frameExtentsAtom(x11->connection());
    if (extents == XCB_ATOM_NONE) return nullptr;
    return new X11FrameWatch(window, extents);
}
