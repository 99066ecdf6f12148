#include "platform/x11/SystemPointerSize.h"

#include "platform/x11/XlibErrorHandlers.h"

#include <QByteArray>
#include <QList>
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

private:
    static void connectionLost(Display*, void* self) { static_cast<X11PointerSize*>(self)->lost = true; }
    bool ensureDisplay();
    void closeDisplay();
    std::optional<QByteArray> resourceDatabase();

    Display* display = nullptr;
    bool lost = false;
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

} // namespace

std::unique_ptr<SystemPointerSize> SystemPointerSize::create() {
    return std::make_unique<X11PointerSize>();
}
