/*
 * Applies PointerStyleBorder to the shared 10 by 10 square and probes single pixels of the result
 * for the outline and the drop shadow. The probes are placed relative to the square's corners. The
 * last test scans the whole picture against the margin the border reports.
 */
#include "effects/PointerStyleBorder.h"

#include "effects/SquareImage.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Alpha at (dx, dy) pixels beyond the square's nearest corner in that direction.
int alphaOffCorner(const QImage& image, int dx, int dy) {
    // A zero offset takes the right or bottom edge, so (0, -2) probes x 34, y 23.
    const QPoint corner(dx < 0 ? square.left() : square.right(), dy < 0 ? square.top() : square.bottom());
    return qAlpha(image.pixel(corner + QPoint(dx, dy)));
}

TEST(PointerStyleBorder, DropShadowFallsBelowLeft) {
    const QImage result =
        PointerStyleBorder{Qt::red, OutlineThickness::off, 0, false, true}.apply(squareImage());
    const QColor belowLeft = result.pixelColor(square.left() - 1, square.bottom() + 1);
    EXPECT_GT(belowLeft.alpha(), 40);
    EXPECT_LE(belowLeft.alpha(), 90);
    EXPECT_EQ(belowLeft.rgb(), qRgb(0, 0, 0));
    // The shadow falls below left, so the pixels just off the top right corner must stay clear.
    EXPECT_EQ(alphaOffCorner(result, 1, -1), 0);
    EXPECT_EQ(alphaOffCorner(result, 2, 0), 0);
    EXPECT_EQ(alphaOffCorner(result, 0, -2), 0);
    EXPECT_EQ(result.copy(square), squareImage().copy(square));
}

TEST(PointerStyleBorder, OutlineAlsoSurroundsTheDropShadow) {
    const QImage result =
        PointerStyleBorder{Qt::red, OutlineThickness::medium, 0, true, true}.apply(squareImage());
    const QImage noShadow =
        PointerStyleBorder{Qt::red, OutlineThickness::medium, 0, true, false}.apply(squareImage());
    // At (22, 37) the outline around the shadow must add more than 100 to the alpha that the
    // square's own outline leaves there. The red check below tells that outline from the black
    // shadow.
    EXPECT_GT(alphaOffCorner(result, -3, 3), alphaOffCorner(noShadow, -3, 3) + 100);
    EXPECT_GT(result.pixelColor(square.left() - 3, square.bottom() + 3).red(), 200);
    EXPECT_EQ(alphaOffCorner(result, 3, -3), alphaOffCorner(noShadow, 3, -3));
}

TEST(PointerStyleBorder, WithoutOutlineOrShadowPixelsAreUnchanged) {
    const QImage content = squareImage();
    // With both flags false even a large thickness must have no effect, neither on the pixels nor
    // on the margin.
    for (OutlineThickness thickness : {OutlineThickness::off, OutlineThickness::large}) {
        const PointerStyleBorder border{Qt::red, thickness, 2, false, false};
        EXPECT_EQ(border.apply(content), content);
        EXPECT_EQ(border.margin(), 0);
    }
}

TEST(PointerStyleBorder, NothingIsDrawnBeyondTheMargin) {
    const PointerStyleBorder border{Qt::red, OutlineThickness::large, 0, true, true};
    const QImage result = border.apply(squareImage());
    const int m = border.margin();
    const QRect covered = square.adjusted(-m, -m, m, m);
    // A margin above 25 would reach past the 60 pixel image, and the scan below would then have
    // pixels it could not check.
    ASSERT_TRUE(result.rect().contains(covered));
    for (int y = 0; y < imageSize; ++y) {
        for (int x = 0; x < imageSize; ++x) {
            if (!covered.contains(x, y)) {
                ASSERT_EQ(qAlpha(result.pixel(x, y)), 0) << x << "," << y;
            }
        }
    }
}

} // namespace
