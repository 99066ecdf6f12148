#include "platform/x11/Compositor.h"

#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

constexpr uint32_t ownerChanges = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

Compositor& Compositor::instance() {
    static Compositor compositor;
    return compositor;
}

// xcb reports a lost server through xcb_connection_has_error instead of ending the process as Xlib would.
Compositor::Compositor() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) return;
    root = rootWindow(connection, screenNumber);
    selection = internAtom(connection, "_NET_WM_CM_S" + QByteArray::number(screenNumber));
    if (root == XCB_NONE || selection == XCB_ATOM_NONE) return;
    if (watch()) {
        notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read,
                                       QCoreApplication::instance());
        connect(notifier, &QSocketNotifier::activated, this, &Compositor::readEvents);
    }
    // Read after selecting, so an owner change in between still arrives as an event.
    active = selectionHasOwner();
}

// The notifier belongs to the application, which may already have deleted it at exit.
Compositor::~Compositor() {
    delete notifier;
    xcb_disconnect(connection);
}

// Without XFixes or an event loop the state is read once and not followed.
bool Compositor::watch() {
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!QCoreApplication::instance() || !fixes || !fixes->present) return false;
    fixesFirstEvent = fixes->first_event;
    // The server refuses other XFixes requests until the version is agreed.
    const Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
    if (!version) return false;
    const Reply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_xfixes_select_selection_input_checked(connection, root, selection, ownerChanges)));
    return !error;
}

void Compositor::readEvents() {
    bool ownerChanged = drainOwnerChanges(false);
    // The owner query reads from the socket too; events it queued would never wake the notifier.
    while (ownerChanged && !xcb_connection_has_error(connection)) {
        setActive(selectionHasOwner());
        ownerChanged = drainOwnerChanges(true);
    }
    if (!xcb_connection_has_error(connection)) return;
    if (notifier) notifier->setEnabled(false);
    setActive(false);
}

bool Compositor::drainOwnerChanges(bool queuedOnly) {
    const auto next = queuedOnly ? xcb_poll_for_queued_event : xcb_poll_for_event;
    bool ownerChanged = false;
    while (const Reply<xcb_generic_event_t> event{next(connection)})
        ownerChanged |=
            (event->response_type & eventTypeMask) == fixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY;
    return ownerChanged;
}

bool Compositor::selectionHasOwner() {
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply && reply->owner != XCB_NONE;
}

void Compositor::setActive(bool value) {
    if (value == active) return;
    active = value;
    emit activeChanged(active);
}
