#include "platform/x11/OverlaySurface.h"

#include "common/EventLoopWait.h"
#include "common/PrivateXServer.h"
#include "common/TempEnv.h"

#include <QImage>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {
// What the screen of a display shows at one point, as 0xRRGGBB.
std::optional<quint32> shownAt(const QByteArray& display, QPoint point) {
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    std::optional<quint32> pixel;
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(connection,
                                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                              int16_t(point.x()), int16_t(point.y()), 1, 1, ~0u),
                                nullptr);
        if (reply && xcb_get_image_data_length(reply) >= 4) {
            const uint8_t* data = xcb_get_image_data(reply);
            pixel = quint32(data[2]) << 16 | quint32(data[1]) << 8 | data[0];
        }
        free(reply);
    }
    xcb_disconnect(connection);
    return pixel;
}
// Equal but for rounding: each channel within 2.
bool close(std::optional<quint32> shown, quint32 expected) {
    if (!shown) return false;
    for (int shift : {0, 8, 16})
        if (std::abs(int((*shown >> shift) & 0xff) - int((expected >> shift) & 0xff)) > 2) return false;
    return true;
}
} // namespace

// Without a compositor the ink of a picture is cut out by the shape; the pixels at its edge, partly
// transparent, must show the ink's colour and not the darker premultiplied one. The same pixels show on a
// window with alpha, on one of the screen's depth (which the server moves more cheaply) and on one that
// changed to the screen's depth while it was shown.
TEST(OverlaySurface, AShapedPictureHasNoDarkFringe) {
    PrivateXServer server;
    if (!server.start({"-screen", "0", "64x64x24", "-br"})) GTEST_SKIP() << "needs Xvfb";
    TempEnv env;
    env.set("DISPLAY", server.display());

    // A 20x20 picture: an orange square with a ring of pixels at 3/4 and 1/4 opacity around it.
    const QColor ink(255, 160, 40);
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 2; y < 18; ++y) {
        for (int x = 2; x < 18; ++x) {
            const bool outer = x == 2 || y == 2 || x == 17 || y == 17;
            const bool inner = x == 3 || y == 3 || x == 16 || y == 16;
            picture.setPixelColor(x, y,
                                  QColor(ink.red(), ink.green(), ink.blue(),
                                         outer   ? 64
                                         : inner ? 192
                                                 : 255));
        }
    }
    const struct {
        QPoint point;
        quint32 expected;
    } cases[] = {
        {{20, 20}, ink.rgb() & 0xffffff}, // inside
        {{13, 20}, ink.rgb() & 0xffffff}, // the 3/4 ring keeps the ink's colour
        {{20, 26}, ink.rgb() & 0xffffff},
        {{12, 20}, 0x000000}, // the 1/4 ring lies outside the shape
        {{5, 5}, 0x000000},
    };
    const struct {
        const char* window;
        bool alpha;
        bool changed;
        // Each in a place of its own, where no earlier window's pixels linger.
        QPoint shift;
    } windows[] = {{"with alpha", true, false, {0, 0}},
                   {"of the screen's depth", false, false, {24, 0}},
                   {"changed to the screen's depth", true, true, {0, 24}}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        auto surface = OverlaySurface::create(QStringLiteral("fringe"), w.alpha);
        ASSERT_NE(surface, nullptr);
        surface->setGeometry(QRect(QPoint(10, 10) + w.shift, QSize(20, 20)));
        surface->setShapedImage(picture);
        surface->show();
        if (w.changed) {
            surface->setAlpha(false);
            EXPECT_FALSE(surface->isShown()) << "a new window shows with its picture";
            surface->setShapedImage(picture);
        }
        EXPECT_EQ(surface->hasAlpha(), w.alpha && !w.changed);
        EXPECT_TRUE(surface->isShown());
        for (const auto& c : cases) {
            const QPoint point = c.point + w.shift;
            std::optional<quint32> shown;
            waitUntil([&] { return close(shown = shownAt(server.display(), point), c.expected); }, 2000);
            EXPECT_TRUE(close(shown, c.expected))
                << point.x() << "," << point.y() << ": " << std::hex << shown.value_or(0);
        }
    }
}

// The shape is sent only when it changes; clearing it must not leave the next identical picture unshaped,
// where its transparent pixels would show black over the white root.
TEST(OverlaySurface, APictureShapedAgainAfterClearingIsCutOutAgain) {
    PrivateXServer server;
    if (!server.start({"-screen", "0", "64x64x24", "-wr"})) GTEST_SKIP() << "needs Xvfb";
    TempEnv env;
    env.set("DISPLAY", server.display());
    const auto surface = OverlaySurface::create(QStringLiteral("reshaped"));
    ASSERT_NE(surface, nullptr);
    QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            picture.setPixel(x, y, 0xff2040c0);
    surface->setGeometry(QRect(10, 10, 20, 20));
    surface->setShapedImage(picture);
    surface->show();
    surface->clearShape();
    surface->setShapedImage(picture);

    std::optional<quint32> outside, inside;
    waitUntil(
        [&] {
            outside = shownAt(server.display(), {12, 12});
            inside = shownAt(server.display(), {20, 20});
            return close(outside, 0xffffff) && close(inside, 0x2040c0);
        },
        2000);
    EXPECT_TRUE(close(outside, 0xffffff)) << std::hex << outside.value_or(0);
    EXPECT_TRUE(close(inside, 0x2040c0)) << std::hex << inside.value_or(0);
}
