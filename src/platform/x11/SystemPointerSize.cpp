#include "platform/x11/SystemPointerSize.h"

#include "platform/x11/XcbHandles.h"
#include "platform/x11/XlibErrorHandlers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMetaMethod>
#include <QSocketNotifier>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <optional>

namespace {

constexpr double defaultPointerSize = 24.0;
// The resource database of a normal session is a few KiB; anything past this is not worth parsing.
constexpr long maxResourceBytes = 1024 * 1024;
constexpr QByteArrayView cursorSizeResource = "Xcursor.size";

std::optional<int> positiveInteger(QByteArrayView text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

// Resource lines look like "Xcursor.size:\t32"; the last matching line wins, as in xrdb.
std::optional<QByteArray> resourceValue(const QByteArray& database, QByteArrayView name) {
    std::optional<QByteArray> value;
    for (const QByteArray& line : database.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && QByteArrayView(line).first(colon).trimmed() == name) value = line.mid(colon + 1);
    }
    return value;
}

PointerSizeReading fromSize(std::optional<int> size) {
    if (!size) return {PointerSizeReading::Kind::missing};
    return {PointerSizeReading::Kind::size, *size / defaultPointerSize};
}

class X11PointerSize : public SystemPointerSize {
public:
    ~X11PointerSize() override { closeDisplay(); }
    PointerSizeReading read() override;

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    static void connectionLost(Display*, void* self) { static_cast<X11PointerSize*>(self)->lost = true; }
    bool ensureDisplay();
    void closeDisplay();
    std::optional<QByteArray> resourceDatabase();
    void watch();
    void readEvents();

    Display* display = nullptr;
    bool lost = false;
    // The watch: property changes of the root window, on an xcb connection that nothing else reads.
    XcbPtr watchConnection;
    std::unique_ptr<QSocketNotifier> notifier;
    PointerSizeReading watched{PointerSizeReading::Kind::missing};
};

PointerSizeReading X11PointerSize::read() {
    if (auto size = positiveInteger(qgetenv("XCURSOR_SIZE"))) return fromSize(size);
    const auto database = resourceDatabase();
    if (!database) return {PointerSizeReading::Kind::unreadable};
    const auto value = resourceValue(*database, cursorSizeResource);
    return fromSize(value ? positiveInteger(*value) : std::nullopt);
}

bool X11PointerSize::ensureDisplay() {
    if (lost) closeDisplay();
    if (display) return true;
    display = XOpenDisplay(nullptr);
    if (!display) return false;
    installNonExitingXlibHandlers();
    // Without this a server that goes away would make Xlib exit the process.
    XSetIOErrorExitHandler(display, connectionLost, this);
    return true;
}

void X11PointerSize::closeDisplay() {
    if (display) XCloseDisplay(display);
    display = nullptr;
    lost = false;
}

// Read from the server each time: XResourceManagerString only holds the value seen at connection time.
std::optional<QByteArray> X11PointerSize::resourceDatabase() {
    if (!ensureDisplay()) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, maxResourceBytes / 4,
                           False, XA_STRING, &type, &format, &count, &remaining, &data);
    if (status != Success || lost) {
        if (data) XFree(data);
        return std::nullopt;
    }
    QByteArray database;
    if (data && format == 8) database = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
    if (data) XFree(data);
    return database;
}

void X11PointerSize::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&SystemPointerSize::changed) && !watchConnection) watch();
}

// Without an application object or a display there is nothing to watch, and changed() never comes.
void X11PointerSize::watch() {
    if (!QCoreApplication::instance()) return;
    int screenNumber = 0;
    watchConnection.reset(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* connection = watchConnection.get();
    if (xcb_connection_has_error(connection)) return;
    const xcb_window_t root = rootWindow(connection, screenNumber);
    if (root == XCB_NONE) return;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const Reply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)));
    if (error) return;
    // Read after selecting, so a change in between still arrives as an event.
    watched = read();
    notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &X11PointerSize::readEvents);
}

// The database changes for many reasons (a dpi, a theme); only a different reading is announced.
void X11PointerSize::readEvents() {
    bool databaseChanged = false;
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(watchConnection.get())}) {
        if ((event->response_type & eventTypeMask) != XCB_PROPERTY_NOTIFY) continue;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->atom == XCB_ATOM_RESOURCE_MANAGER) databaseChanged = true;
    }
    if (xcb_connection_has_error(watchConnection.get())) notifier->setEnabled(false);
    if (!databaseChanged) return;
    const PointerSizeReading now = read();
    if (now == watched) return;
    watched = now;
    emit changed();
}

} // namespace

std::unique_ptr<SystemPointerSize> SystemPointerSize::create() {
    return std::make_unique<X11PointerSize>();
}
