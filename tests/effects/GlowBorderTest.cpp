/*
 * Paints a glow border around a test square and reads pixels back: a width of zero or less must
 * change nothing, a width of two must glow more strongly than one, and the largest possible width
 * must still give a bounded margin and an image of unchanged size.
 */
#include "effects/GlowBorder.h"

#include "effects/SquareImage.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <limits>

namespace {

// QRect::right() is the last column inside the square, so distance 1 reads the first pixel outside
// it.
int alphaRightOfSquare(const QImage& image, int distance) {
    return qAlpha(image.pixel(square.right() + distance, square.center().y()));
}

TEST(GlowBorder, NoLineWidthLeavesContentAsItIs) {
    const QImage content = squareImage();
    for (qint64 width : {qint64(0), qint64(-3)}) {
        EXPECT_EQ((GlowBorder{Qt::green, width}.apply(content)), content) << width;
        EXPECT_EQ((GlowBorder{Qt::green, width}.margin()), 0) << width;
    }
}

TEST(GlowBorder, EachLineWidthSpreadsTheGlow) {
    const QImage one = GlowBorder{Qt::green, 1}.apply(squareImage());
    const QImage two = GlowBorder{Qt::green, 2}.apply(squareImage());
    for (int distance : {1, 2})
        EXPECT_GT(alphaRightOfSquare(two, distance), alphaRightOfSquare(one, distance)) << distance;
    EXPECT_GT(alphaRightOfSquare(two, 1), 40);
    EXPECT_EQ(two.pixelColor(square.right() + 1, square.center().y()).toRgb().hue(), QColor(Qt::green).hue());
    EXPECT_EQ(two.copy(square), squareImage().copy(square));
    EXPECT_EQ(qAlpha(two.pixel(2, 2)), 0);
}

TEST(GlowBorder, HugeLineWidthStaysBounded) {
    const GlowBorder border{Qt::green, std::numeric_limits<qint64>::max()};
    EXPECT_LT(border.margin(), 1000);
    const QImage result = border.apply(squareImage());
    EXPECT_EQ(result.size(), squareImage().size());
}

} // namespace
