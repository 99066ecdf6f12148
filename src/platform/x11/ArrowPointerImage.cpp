#include "platform/x11/ArrowPointerImage.h"

#include "platform/x11/SystemPointerSize.h"
#include "platform/x11/XcbHandles.h"

#include <QByteArray>
#include <QPainter>
#include <QPainterPath>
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

// The classic outline: a black arrow with a white edge, its tip at the top-left corner.
QImage drawnArrow(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double u = side / 24.0;
    QPainterPath arrow;
    arrow.moveTo(1 * u, 1 * u);
    arrow.lineTo(1 * u, 18 * u);
    arrow.lineTo(5.5 * u, 14 * u);
    arrow.lineTo(9 * u, 21.5 * u);
    arrow.lineTo(12 * u, 20 * u);
    arrow.lineTo(8.7 * u, 13 * u);
    arrow.lineTo(14.5 * u, 13 * u);
    arrow.closeSubpath();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
    return image;
}

} // namespace

ArrowPointerImage::Picture ArrowPointerImage::picture() {
    const int pixels = pointerSize();
    const QByteArray theme = themeName();
    XcursorImage* image =
        XcursorLibraryLoadImage("left_ptr", isPlainThemeName(theme) ? theme.constData() : nullptr, pixels);
    if (!image) {
        const int tip = std::max(1, pixels / 24);
        return {drawnArrow(pixels), QPoint(tip, tip)};
    }
    const int width = std::min(int(image->width), maxPointerSize);
    const int height = std::min(int(image->height), maxPointerSize);
    // Xcursor pixels are premultiplied ARGB, one 32-bit word each, rows of the full image width.
    const QImage view(reinterpret_cast<const uchar*>(image->pixels), width, height,
                      qsizetype(image->width) * 4, QImage::Format_ARGB32_Premultiplied);
    Picture picture{view.copy(), QPoint(std::clamp(int(image->xhot), 0, std::max(0, width - 1)),
                                        std::clamp(int(image->yhot), 0, std::max(0, height - 1)))};
    XcursorImageDestroy(image);
    return picture;
}

QSize ArrowPointerImage::size() {
    return picture().image.size();
}
