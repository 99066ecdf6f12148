#include "platform/x11/WorkspaceWatcher.h"

#include "platform/x11/WindowApplication.h"
#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <xcb/xcb.h>

namespace {

// Far more windows than anyone keeps open; a longer list is read only this far.
constexpr uint32_t maxClients = 4096;

struct PropertyValue {
    xcb_atom_t type = XCB_ATOM_NONE;
    uint8_t format = 0;
    QByteArray bytes;
};

// The server sends at most maxBytes, rounded up to whole 32-bit units.
xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window,
                                          xcb_atom_t property, uint32_t maxBytes) {
    return xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                            (maxBytes + 3) / 4);
}

// Nothing when the property is missing or the window is already gone.
std::optional<PropertyValue> takeProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* rawError = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, &rawError));
    const Reply<xcb_generic_error_t> error(rawError);
    if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return PropertyValue{reply->type, reply->format,
                         QByteArray(data, xcb_get_property_value_length(reply.get()))};
}

QByteArray textOf(const std::optional<PropertyValue>& value, std::initializer_list<xcb_atom_t> types) {
    if (!value || value->format != 8) return {};
    for (const xcb_atom_t type : types)
        if (value->type == type) return value->bytes;
    return {};
}

std::optional<QList<uint32_t>> valuesOf(const std::optional<PropertyValue>& value, xcb_atom_t type) {
    if (!value || value->format != 32 || value->type != type) return std::nullopt;
    QList<uint32_t> values(value->bytes.size() / qsizetype(sizeof(uint32_t)));
    // An empty list has no storage to copy into.
    if (!values.isEmpty())
        std::memcpy(values.data(), value->bytes.constData(), values.size() * sizeof(uint32_t));
    return values;
}

class X11WorkspaceWatcher : public WorkspaceWatcher {
public:
    using WorkspaceWatcher::WorkspaceWatcher;
    bool start();

private:
    struct Atoms {
        xcb_atom_t clientList = XCB_ATOM_NONE;
        xcb_atom_t activeWindow = XCB_ATOM_NONE;
        xcb_atom_t currentDesktop = XCB_ATOM_NONE;
        xcb_atom_t gtkApplicationId = XCB_ATOM_NONE;
        xcb_atom_t utf8String = XCB_ATOM_NONE;
    };
    enum Change : unsigned { clientsChanged = 1, activeChanged = 2, desktopChanged = 4 };

    bool connectToDisplay();
    bool internAtoms();
    void readInitialState();
    void readEvents();
    void processChanges(unsigned changes);
    unsigned drainChanges(bool queuedOnly);
    void updateClients();
    void updateActiveWindow();
    void updateDesktop();
    QHash<xcb_window_t, QString> identify(const QList<xcb_window_t>& windows);
    QString applicationOfWindow(xcb_window_t window);
    std::optional<QList<uint32_t>> readRootValues(xcb_atom_t property, xcb_atom_t type, uint32_t maxCount);

    XcbPtr connection;
    // Declared after the connection so it is gone before the socket closes.
    std::unique_ptr<QSocketNotifier> notifier;
    xcb_window_t root = XCB_NONE;
    Atoms atoms;
    WindowApplication applications;
    QHash<xcb_window_t, QString> clients;
    QString activeApplication;
    // Server time of the last change of the active window read, and since when none has been active.
    xcb_timestamp_t activeChangedAt = XCB_CURRENT_TIME;
    std::optional<xcb_timestamp_t> noActiveWindowSince;
    std::optional<uint32_t> desktop;
};

} // namespace

WorkspaceWatcher::WorkspaceWatcher(QObject* parent)
    : QObject(parent) {}

WorkspaceWatcher::~WorkspaceWatcher() = default;

std::unique_ptr<WorkspaceWatcher> WorkspaceWatcher::create(QObject* parent) {
    auto watcher = std::make_unique<X11WorkspaceWatcher>(parent);
    if (!watcher->start()) return nullptr;
    return watcher;
}

// xcb hands errors back with replies, so a window vanishing mid-read or a lost server never ends the process.
bool X11WorkspaceWatcher::start() {
    if (!QCoreApplication::instance() || !connectToDisplay()) return false;
    // Read after selecting, so a change in between still arrives as an event.
    readInitialState();
    notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection.get()), QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &X11WorkspaceWatcher::readEvents);
    // The reads above may have pulled events off the socket; the notifier would not report them.
    processChanges(drainChanges(true));
    return true;
}

bool X11WorkspaceWatcher::connectToDisplay() {
    int screenNumber = 0;
    connection.reset(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) return false;
    root = rootWindow(connection.get(), screenNumber);
    if (root == XCB_NONE || !internAtoms()) return false;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const Reply<xcb_generic_error_t> error(
        xcb_request_check(connection.get(), xcb_change_window_attributes_checked(connection.get(), root,
                                                                                 XCB_CW_EVENT_MASK, &mask)));
    return !error;
}

// What is there now was not launched or activated while we watched.
void X11WorkspaceWatcher::readInitialState() {
    const auto windows = readRootValues(atoms.clientList, XCB_ATOM_WINDOW, maxClients);
    clients = identify(windows.value_or(QList<xcb_window_t>{}));
    const auto active = readRootValues(atoms.activeWindow, XCB_ATOM_WINDOW, 1);
    if (active && !active->isEmpty()) activeApplication = applicationOfWindow(active->first());
    const auto current = readRootValues(atoms.currentDesktop, XCB_ATOM_CARDINAL, 1);
    if (current && !current->isEmpty()) desktop = current->first();
}

bool X11WorkspaceWatcher::internAtoms() {
    const std::pair<xcb_atom_t*, QByteArray> names[] = {
        {&atoms.clientList, "_NET_CLIENT_LIST"},
        {&atoms.activeWindow, "_NET_ACTIVE_WINDOW"},
        {&atoms.currentDesktop, "_NET_CURRENT_DESKTOP"},
        {&atoms.gtkApplicationId, "_GTK_APPLICATION_ID"},
        {&atoms.utf8String, "UTF8_STRING"},
    };
    QList<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [atom, name] : names)
        cookies.append(xcb_intern_atom(connection.get(), 0, uint16_t(name.size()), name.constData()));
    bool complete = true;
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection.get(), cookies[i], nullptr));
        *names[i].first = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        complete &= *names[i].first != XCB_ATOM_NONE;
    }
    return complete;
}

void X11WorkspaceWatcher::readEvents() {
    processChanges(drainChanges(false));
}

// Property reads pull events off the socket too; those would never wake the notifier.
void X11WorkspaceWatcher::processChanges(unsigned changes) {
    while (changes != 0 && !xcb_connection_has_error(connection.get())) {
        // Clients first, so a new window's launch is reported before its activation.
        if (changes & clientsChanged) updateClients();
        if (changes & activeChanged) updateActiveWindow();
        if (changes & desktopChanged) updateDesktop();
        changes = drainChanges(true);
    }
    if (xcb_connection_has_error(connection.get())) notifier->setEnabled(false);
}

// Several changes of one property in a batch are read once, as the value they ended at.
unsigned X11WorkspaceWatcher::drainChanges(bool queuedOnly) {
    const auto next = queuedOnly ? xcb_poll_for_queued_event : xcb_poll_for_event;
    unsigned changes = 0;
    while (const Reply<xcb_generic_event_t> event{next(connection.get())}) {
        if ((event->response_type & eventTypeMask) != XCB_PROPERTY_NOTIFY) continue;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window != root) continue;
        if (notify->atom == atoms.clientList) changes |= clientsChanged;
        if (notify->atom == atoms.activeWindow) {
            changes |= activeChanged;
            activeChangedAt = notify->time;
        }
        if (notify->atom == atoms.currentDesktop) changes |= desktopChanged;
    }
    return changes;
}

void X11WorkspaceWatcher::updateClients() {
    const auto windows = readRootValues(atoms.clientList, XCB_ATOM_WINDOW, maxClients);
    // Without a list (no window manager) the last one stands, so every window is not new again later.
    if (!windows) return;
    QList<xcb_window_t> added;
    for (const xcb_window_t window : *windows)
        if (!clients.contains(window)) added.append(window);
    const QHash<xcb_window_t, QString> identified = identify(added);
    QSet<QString> running(clients.cbegin(), clients.cend());
    QHash<xcb_window_t, QString> current;
    for (const xcb_window_t window : *windows)
        current.insert(window, clients.contains(window) ? clients.value(window) : identified.value(window));
    clients = std::move(current);
    for (const xcb_window_t window : added) {
        const QString application = identified.value(window);
        if (application.isEmpty() || running.contains(application)) continue;
        running.insert(application);
        emit applicationLaunched(application);
    }
}

void X11WorkspaceWatcher::updateActiveWindow() {
    const auto active = readRootValues(atoms.activeWindow, XCB_ATOM_WINDOW, 1);
    const xcb_window_t window = active && !active->isEmpty() ? active->first() : xcb_window_t(XCB_NONE);
    // Openbox passes through "no active window" for a moment while switching windows, even back to the
    // same one, so that gap does not take the application out of the front. After one that lasted (the
    // desktop clicked, say) any application's window is its application coming to the front.
    if (window == XCB_NONE) {
        if (!noActiveWindowSince) noActiveWindowSince = activeChangedAt;
        return;
    }
    const std::optional<xcb_timestamp_t> gapStart = std::exchange(noActiveWindowSince, std::nullopt);
    const bool cameBack = gapStart && xcb_timestamp_t(activeChangedAt - *gapStart) >= switchGapMs;
    const QString application = applicationOfWindow(window);
    if (application == activeApplication && !cameBack) return;
    activeApplication = application;
    if (!application.isEmpty()) emit applicationActivated(application);
}

void X11WorkspaceWatcher::updateDesktop() {
    const auto current = readRootValues(atoms.currentDesktop, XCB_ATOM_CARDINAL, 1);
    if (!current || current->isEmpty() || desktop == current->first()) return;
    // The first value seen (a window manager starting) is no switch.
    const bool switched = desktop.has_value();
    desktop = current->first();
    if (switched) emit activeSpaceChanged();
}

// Requests go out together so many new windows cost one round trip, not two each.
QHash<xcb_window_t, QString> X11WorkspaceWatcher::identify(const QList<xcb_window_t>& windows) {
    xcb_connection_t* c = connection.get();
    QList<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    // A little more than the caps, so an over-long value arrives over-long and is refused.
    for (const xcb_window_t window : windows)
        cookies.append(
            {requestProperty(c, window, atoms.gtkApplicationId, WindowIdentity::maxApplicationIdBytes + 1),
             requestProperty(c, window, XCB_ATOM_WM_CLASS, WindowIdentity::maxClassBytes + 1)});
    QHash<xcb_window_t, QString> applicationsByWindow;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QByteArray gtkId = textOf(takeProperty(c, cookies[i].first), {atoms.utf8String});
        const QByteArray wmClass =
            textOf(takeProperty(c, cookies[i].second), {XCB_ATOM_STRING, atoms.utf8String});
        applicationsByWindow.insert(
            windows[i], applications.applicationOf(WindowIdentity::fromProperties(gtkId, wmClass)));
    }
    return applicationsByWindow;
}

QString X11WorkspaceWatcher::applicationOfWindow(xcb_window_t window) {
    const auto known = clients.constFind(window);
    return known != clients.cend() ? *known : identify({window}).value(window);
}

std::optional<QList<uint32_t>> X11WorkspaceWatcher::readRootValues(xcb_atom_t property, xcb_atom_t type,
                                                                   uint32_t maxCount) {
    xcb_connection_t* c = connection.get();
    return valuesOf(takeProperty(c, requestProperty(c, root, property, maxCount * sizeof(uint32_t))), type);
}
