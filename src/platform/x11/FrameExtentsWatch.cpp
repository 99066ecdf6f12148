/*
 * Picks changes of _NET_FRAME_EXTENTS out of the raw events on Qt's own xcb connection and reports
 * each as changed() for the top-level window it concerns. The constructor looks up the atom and
 * installs the filter; without an xcb platform or a reply it installs none. The filter consumes no
 * event and only queues the signal.
 */
#include "platform/x11/FrameExtentsWatch.h"

#include "platform/x11/XcbHandles.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <cstring>

class FrameExtentsWatch::Filter : public QAbstractNativeEventFilter {
public:
    Filter(FrameExtentsWatch* watch, xcb_atom_t extents)
        : watch(watch)
        , extents(extents) {}

    // Qt's own handling of the event follows, so the window hears of it afterwards.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & eventTypeMask) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->atom != extents) return false;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // handle() is tested first because winId() would create the native window of a QWindow
            // that has none yet.
            if (window->handle() && window->winId() == notify->window)
                QMetaObject::invokeMethod(
                    watch,
                    [watch = watch, shown = QPointer<QWindow>(window)] {
                        // The window may be deleted between the queueing and this call; the
                        // QPointer is then null and nothing is emitted.
                        if (shown) emit watch->changed(shown);
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    FrameExtentsWatch* watch;
    xcb_atom_t extents;
};

FrameExtentsWatch::FrameExtentsWatch()
    : QObject(qApp) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    static constexpr char name[] = "_NET_FRAME_EXTENTS";
    // The 0 has the server create the atom if nobody has yet, so a window manager started later
    // uses the same one.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    if (!reply) return;
    filter = std::make_unique<Filter>(this, reply->atom);
    qApp->installNativeEventFilter(filter.get());
}

// The filter takes itself out of the application as it goes.
FrameExtentsWatch::~FrameExtentsWatch() = default;

// One per application object, which owns it.
FrameExtentsWatch& FrameExtentsWatch::shared() {
    static QPointer<FrameExtentsWatch> watch;
    // The pointer clears itself when the application deletes the watch, so a call under a later
    // application object makes a new one.
    if (!watch) watch = new FrameExtentsWatch;
    return *watch;
}
