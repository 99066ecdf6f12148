#include "platform/x11/ArrowPointerImage.h"

#include "platform/x11/SystemPointerSize.h"
#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <xcb/xcb.h>

namespace {

constexpr int defaultPointerSize = 24;
// Far beyond any real cursor; keeps a hostile setting from asking for a huge overlay image.
constexpr int maxPointerSize = 512;
// The resource database of a normal session is a few KiB; anything past this is not worth parsing.
constexpr uint32_t maxResourceWords = 256 * 1024;

struct DatabaseDestroy {
    void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};
using DatabasePtr = std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DatabaseDestroy>;

int pointerSize() {
    const PointerSizeReading reading = SystemPointerSize::create()->read();
    if (reading.kind != PointerSizeReading::Kind::size) return defaultPointerSize;
    return int(std::clamp(std::lround(reading.factor * defaultPointerSize), 1L, long(maxPointerSize)));
}

// Read from the server each time; xcb, unlike Xlib, cannot end the process when the server is gone.
QByteArray resourceDatabase() {
    int screenNumber = 0;
    const XcbPtr connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) return {};
    const xcb_window_t root = rootWindow(connection.get(), screenNumber);
    if (root == XCB_NONE) return {};
    const auto cookie = xcb_get_property(connection.get(), 0, root, XCB_ATOM_RESOURCE_MANAGER,
                                         XCB_ATOM_STRING, 0, maxResourceWords);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection.get(), cookie, nullptr));
    if (!reply || reply->format != 8) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Looked up as libXcursor does, with the resource manager's own matching rules.
QByteArray resourceTheme() {
    const QByteArray database = resourceDatabase();
    if (database.isEmpty()) return {};
    XrmInitialize();
    const DatabasePtr parsed(XrmGetStringDatabase(database.constData()));
    char* type = nullptr;
    XrmValue value{};
    if (!parsed || !XrmGetResource(parsed.get(), "Xcursor.theme", "Program.Name", &type, &value) ||
        !value.addr)
        return {};
    return QByteArray(value.addr, qstrnlen(value.addr, value.size));
}

QByteArray themeName() {
    const QByteArray theme = qgetenv("XCURSOR_THEME");
    return theme.isEmpty() ? resourceTheme() : theme;
}

// Settings from outside name a theme folder; anything that could step out of the icon folders is refused.
bool isPlainThemeName(const QByteArray& name) {
    return !name.isEmpty() && !name.contains('/') && !name.startsWith('.');
}

} // namespace

QSize ArrowPointerImage::size() {
    const int pixels = pointerSize();
    const QByteArray theme = themeName();
    XcursorImage* image =
        XcursorLibraryLoadImage("left_ptr", isPlainThemeName(theme) ? theme.constData() : nullptr, pixels);
    if (!image) return {pixels, pixels};
    const QSize size(std::min(int(image->width), maxPointerSize),
                     std::min(int(image->height), maxPointerSize));
    XcursorImageDestroy(image);
    return size;
}
