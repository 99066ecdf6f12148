/*
 * Draws a picture in a bare X window by making it the window's background pixmap. create() takes
 * the shared connection and makes an unmapped 1x1 window; setGeometry() gives it its size,
 * setImage() uploads the pixels and show() maps it. The last geometry, picture, shape and content
 * placement are remembered, so that repeated calls send nothing or less and setAlpha() can rebuild
 * the window. Requests end in flush(), which also lets the connection's event reader know that
 * events may have been queued. moveTo() may run on another thread, so it shares the geometry under
 * geometryLock and leaves the reader alone.
 */
#include "platform/x11/OverlaySurface.h"

#include "platform/common/ShapeRectangles.h"
#include "platform/x11/PointerConnection.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
#include <xcb/shape.h>

namespace {

// Matches by root window, as the connection keeps the root and not the screen; nullptr when no
// screen has it.
xcb_screen_t* screenOf(xcb_connection_t* connection, xcb_window_t root) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0; xcb_screen_next(&it))
        if (it.data->root == root) return it.data;
    return nullptr;
}

// A 32-bit TrueColor visual gives the window an alpha channel a compositor can blend.
std::optional<xcb_visualid_t> argbVisual(xcb_screen_t* screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visuals.data->visual_id;
        }
    }
    return std::nullopt;
}

// Un-premultiplied and opaque: a partly transparent pixel keeps its colour instead of darkening.
void makeOpaque(QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha 0 has no colour to recover and 255 is already at full strength, so both stay
            // as they are. A pixel with alpha 128 and premultiplied red 64 becomes opaque with red
            // about 128.
            if (const int alpha = qAlpha(line[x]); alpha > 0 && alpha < 255)
                line[x] = qUnpremultiply(line[x]) | 0xff000000u;
        }
    }
}

// Waits for the server's answer, a round trip during which xcb may queue events, so callers run
// afterIo() afterwards. The 0 lets the server create a name it does not know yet; XCB_NONE means
// no reply came.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

} // namespace

std::unique_ptr<OverlaySurface> OverlaySurface::create(const QString& title, bool alpha) {
    auto connection = PointerConnection::acquire();
    if (!connection) return nullptr;
    std::unique_ptr<OverlaySurface> surface(new OverlaySurface(std::move(connection), title));
    if (!surface->createWindow(alpha)) return nullptr;
    return surface;
}

OverlaySurface::OverlaySurface(std::shared_ptr<PointerConnection> pointerConnection, QString windowTitle)
    : shared(std::move(pointerConnection))
    , connection(shared->get())
    , title(std::move(windowTitle)) {}

OverlaySurface::~OverlaySurface() {
    // The requests must go out before the members are released, as this may be the connection's
    // last holder.
    destroyWindow();
    flush();
}

void OverlaySurface::destroyWindow() {
    if (window) xcb_destroy_window(connection, window);
    if (colormap) xcb_free_colormap(connection, colormap);
    // Zeroed ids make a second call harmless, and createWindow() reads a zero colormap as none.
    window = colormap = 0;
}

bool OverlaySurface::createWindow(bool alpha) {
    xcb_screen_t* screen = screenOf(connection, shared->root());
    if (!screen) return false;
    xcb_visualid_t visual = screen->root_visual;
    const auto argb = alpha ? argbVisual(screen) : std::nullopt;
    if (argb) {
        visual = *argb;
        depth = 32;
        colormap = xcb_generate_id(connection);
        // A window whose visual differs from its parent's cannot inherit the parent's colormap;
        // the server would refuse to create it.
        xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
    } else {
        depth = screen->root_depth;
    }
    window = xcb_generate_id(connection);
    // Value order follows the mask bits: back pixel, border pixel, override redirect, colormap.
    const uint32_t mask =
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | (colormap ? XCB_CW_COLORMAP : 0);
    // The border pixel is needed for the 32-bit window, since the default border is copied from a
    // parent of another depth and fails. Without a colormap its mask bit is missing and the fourth
    // value is not read.
    const uint32_t values[] = {0, 0, 1, colormap};
    // X rejects a window of zero size, so it starts at 1x1 until setGeometry() is called.
    xcb_create_window(connection, depth, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      visual, mask, values);
    // Clicks and scrolling pass through to whatever lies below.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window,
                         0, 0, 0, nullptr);
    setTitle();
    flush();
    return !xcb_connection_has_error(connection);
}

void OverlaySurface::setAlpha(bool alpha) {
    if (alpha == hasAlpha()) return;
    xcb_screen_t* screen = screenOf(connection, shared->root());
    // The present window stays when the display has no 32-bit visual to change to.
    if (!screen || (alpha && !argbVisual(screen))) return;
    {
        // Moves off the main thread wait until the new window is in place.
        const std::lock_guard lock(geometryLock);
        // The new window is not mapped here, as it has no picture yet; setImage() maps it when
        // this flag is set.
        showWithPicture = mapped;
        mapped = false;
        destroyWindow();
        createWindow(alpha);
        const uint32_t values[] = {uint32_t(geometry.x()), uint32_t(geometry.y()), uint32_t(geometry.width()),
                                   uint32_t(geometry.height())};
        // An empty geometry means no size was ever set, and the server would refuse a zero width
        // or height.
        if (!geometry.isEmpty())
            xcb_configure_window(connection, window,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
        // The new window has neither picture nor shape. If the old records stayed, setting the
        // same picture again would return early and leave it blank.
        shownImage = QImage();
        shape.reset();
    }
    // The property went away with the old window.
    if (contentPlacement) sendContentPlacement();
    flush();
}

void OverlaySurface::setTitle() {
    const QByteArray name = title.toUtf8();
    const xcb_atom_t netName = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    const xcb_atom_t windowType = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t tooltip = atom(connection, "_NET_WM_WINDOW_TYPE_TOOLTIP");
    // The four replies above may have brought events into xcb's queue.
    shared->afterIo();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(name.size()), name.constData());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netName, utf8, 8, uint32_t(name.size()),
                        name.constData());
    // WM_CLASS holds two strings, each ended by a null; sizeof counts the literal's closing null
    // too, 20 bytes in all.
    static const char windowClass[] = "quillmere\0Quillmere";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(windowClass), windowClass);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, windowType, XCB_ATOM_ATOM, 32, 1,
                        &tooltip);
}

void OverlaySurface::setImage(const QImage& source) {
    if (source.isNull()) return;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Icons added past the screen's edge change nothing that is seen.
    if (image == shownImage) return;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    // The pixmap must have the window's depth, or the server refuses it as a background.
    xcb_create_pixmap(connection, depth, pixmap, window, uint16_t(image.width()), uint16_t(image.height()));
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    // Upload in bands that fit a request.
    const uint32_t maxBytes = xcb_get_maximum_request_length(connection) * 4 - 64;
    // The limit comes in 4-byte units. With 65535 units, 262076 bytes remain for pixels; a picture
    // 200 wide takes 800 bytes a row, so 327 rows fit and one 500 high goes in two requests. At
    // least one row keeps the loop moving.
    const int rowsPerRequest = std::max(1, int(maxBytes / uint32_t(image.bytesPerLine())));
    for (int y = 0; y < image.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, image.height() - y);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()),
                      uint16_t(rows), 0, int16_t(y), 0, depth, uint32_t(rows * image.bytesPerLine()),
                      image.constScanLine(y));
    }
    xcb_free_gc(connection, gc);
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    // The server keeps the background alive; our handle is no longer needed.
    xcb_free_pixmap(connection, pixmap);
    // A new background is not painted until the area is cleared. Zero width and height reach to
    // the window's far edges.
    xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
    shownImage = image;
    // Mapped only after the background is set, so the window appears with its picture.
    if (showWithPicture) show();
    flush();
}

void OverlaySurface::setGeometry(const QRect& rect) {
    {
        // The comparison, the request and the stored value stay under one lock, so geometry
        // matches the last request sent even when moveTo() runs at the same time.
        const std::lock_guard lock(geometryLock);
        if (rect == geometry || rect.isEmpty()) return;
        const bool resized = rect.size() != geometry.size();
        const uint32_t values[] = {uint32_t(rect.x()), uint32_t(rect.y()), uint32_t(rect.width()),
                                   uint32_t(rect.height())};
        // Values are read in mask order, so without the size bits the last two are ignored.
        xcb_configure_window(connection, window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                 (resized ? XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT : 0),
                             values);
        geometry = rect;
        xcb_flush(connection);
    }
    // Outside the lock, as this may call the reader's wake function and moveTo() need not wait for
    // that.
    shared->afterIo();
}

// Called off the main thread, where only the connection is touched: xcb orders requests across threads.
void OverlaySurface::moveTo(QPoint topLeft) {
    const std::lock_guard lock(geometryLock);
    if (topLeft == geometry.topLeft()) return;
    const uint32_t values[] = {uint32_t(topLeft.x()), uint32_t(topLeft.y())};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    // The size is kept, so a later setGeometry() still sees whether it changed.
    geometry.moveTopLeft(topLeft);
    xcb_flush(connection);
}

void OverlaySurface::setShape(const std::vector<QRect>& rectangles) {
    // An unshaped window equals no list, not even an empty one, so an empty list is sent and
    // leaves nothing visible.
    if (shape == rectangles) return;
    std::vector<xcb_rectangle_t> sent;
    sent.reserve(rectangles.size());
    for (const QRect& r : rectangles)
        sent.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         window, 0, 0, uint32_t(sent.size()), sent.data());
    shape = rectangles;
    flush();
}

void OverlaySurface::setShapedImage(const QImage& source) {
    QImage picture = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The shape is taken before makeOpaque(), which would turn faint pixels opaque and make them
    // count as ink.
    setShape(shapeRectangles(picture));
    makeOpaque(picture);
    setImage(picture);
}

void OverlaySurface::clearShape() {
    if (!shape) return;
    // A mask of XCB_NONE removes the shape and gives back the full rectangle.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
    shape.reset();
    flush();
}

void OverlaySurface::setContentPlacement(QPoint offset, QSize contentSize) {
    contentPlacement = {quint32(offset.x()), quint32(offset.y()), quint32(contentSize.width()),
                        quint32(contentSize.height())};
    sendContentPlacement();
    flush();
}

// Needs contentPlacement to be set. The atom is looked up once per surface; it belongs to the
// server, not the window, so it outlives setAlpha().
void OverlaySurface::sendContentPlacement() {
    if (!contentAtom) {
        contentAtom = atom(connection, "_QUILLMERE_CONTENT");
        shared->afterIo();
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, contentAtom, XCB_ATOM_CARDINAL, 32, 4,
                        contentPlacement->data());
}

void OverlaySurface::show() {
    showWithPicture = false;
    if (mapped) return;
    xcb_map_window(connection, window);
    mapped = true;
    // Also flushes, which sends the map request.
    raise();
}

void OverlaySurface::hide() {
    // Cleared even when unmapped, so hiding between setAlpha() and the next picture keeps the new
    // window hidden.
    showWithPicture = false;
    if (!mapped) return;
    xcb_unmap_window(connection, window);
    mapped = false;
    flush();
}

void OverlaySurface::raise() {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    flush();
}

void OverlaySurface::flush() {
    xcb_flush(connection);
    shared->afterIo();
}
