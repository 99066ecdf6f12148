#include "overlay/CursorAppsWindow.h"

#include "common/EventLoopWait.h"
#include "common/PrivateXServer.h"
#include "common/TempEnv.h"
#include "fakes/FakeScreens.h"
#include "overlay/CursorAppsVC.h"
#include "platform/x11/Compositor.h"

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {
const QRect edgeScreen(0, 0, 320, 200);
const QSize itemsSize(60, 24);

// What the display shows in area, read back from the root window.
QImage grabbedFrom(const QByteArray& display, const QRect& area) {
    QImage shown;
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()),
                          int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
            nullptr);
        if (reply && xcb_get_image_data_length(reply) >= area.width() * area.height() * 4)
            shown =
                QImage(xcb_get_image_data(reply), area.width(), area.height(), QImage::Format_RGB32).copy();
        free(reply);
    }
    xcb_disconnect(connection);
    return shown;
}

// An orange disc with soft edges and a clear margin: its rim is partly transparent.
QImage softDisc() {
    QImage picture(itemsSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 160, 40));
    painter.drawEllipse(QRectF(2.5, 2.5, 55, 19));
    return picture;
}

// The items on a private 320x200 display with a black root, beside a pointer moved by the test.
class ItemsAtTheEdge : public ::testing::Test {
protected:
    void SetUp() override {
        // The compositor watch stays on the session's display for the tests that follow.
        Compositor::instance();
        if (!server.start({"-screen", "0", "320x200x24", "-br"})) GTEST_SKIP() << "needs Xvfb";
        env.set("DISPLAY", server.display());
        window = std::make_unique<CursorAppsWindow>();
        window->setContent(softDisc(), QRect(QPoint(0, 0), itemsSize));
    }
    QRect containerAt(QPoint pointer, QPointF offset) const {
        return CursorAppsVC::containerRect(pointer, offset, QSizeF(itemsSize));
    }
    void placeAt(QPoint pointer, QPointF offset) {
        window->setContainerGeometry(containerAt(pointer, offset), edgeScreen, edgeScreen);
    }
    QImage grabbed(const QRect& area) const { return grabbedFrom(server.display(), area); }
    // The picture as the display shows it away from every edge, once it is there and stays.
    QImage drawnInTheMiddle(QPointF offset) {
        const QRect container = containerAt(edgeScreen.center(), offset);
        placeAt(edgeScreen.center(), offset);
        QImage drawn;
        EXPECT_TRUE(waitUntil([&] {
            const QImage before = drawn;
            drawn = grabbed(container);
            return !drawn.isNull() &&
                   drawn.pixel(container.width() / 2, container.height() / 2) != qRgb(0, 0, 0) &&
                   drawn == before;
        }));
        return drawn;
    }
    // Whether the display shows the part of the picture that lies on the screen.
    bool showsCutAt(const QRect& container, const QImage& whole) {
        const QRect visible = container.intersected(edgeScreen);
        const QImage expected = whole.copy(visible.translated(-container.topLeft()));
        return waitUntil([&] { return grabbed(visible) == expected; });
    }

    PrivateXServer server;
    TempEnv env;
    FakeScreens screens{QList<ScreenInfo>{{edgeScreen, edgeScreen, nullptr}}};
    std::unique_ptr<CursorAppsWindow> window;
};
} // namespace

// Where the screen's outer edge cuts the items, the display shows exactly the uncut picture's part on the
// screen, moved by the main thread or by the input thread; and the input thread keeps taking the moves
// there, since nothing but the window's position changes.
TEST_F(ItemsAtTheEdge, TheCutPictureIsThePictureAndMovesStayOffTheMainThread) {
    const struct {
        const char* edge;
        QPointF offset;
        QPoint pointer;
        QPoint step;
    } cases[] = {
        {"right", {20, -12}, {270, 100}, {4, 1}},
        {"left", {-70, -12}, {40, 100}, {-4, 1}},
        {"bottom", {20, -12}, {100, 195}, {3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        const QImage whole = drawnInTheMiddle(c.offset);
        ASSERT_FALSE(whole.isNull());
        placeAt(c.pointer, c.offset);
        const QRect container = containerAt(c.pointer, c.offset);
        ASSERT_FALSE(edgeScreen.contains(container)) << "the edge cuts the items";
        EXPECT_TRUE(showsCutAt(container, whole)) << "moved by the main thread";

        // A raise may have come due meanwhile; the main thread's move does it.
        placeAt(c.pointer, c.offset);
        window->followOffMain(c.offset, QSizeF(itemsSize));
        const std::function<bool(QPoint)> follower = window->follower();
        for (QPoint p = c.pointer + c.step; p != c.pointer + 4 * c.step; p += c.step)
            EXPECT_TRUE(follower(p)) << "at " << p.x() << "," << p.y();
        EXPECT_TRUE(showsCutAt(containerAt(c.pointer + 3 * c.step, c.offset), whole))
            << "moved by the input thread";
    }
}
