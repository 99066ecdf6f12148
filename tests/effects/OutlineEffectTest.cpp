/*
 * Checks the outline effect at two levels. Some tests compare the list of shadows and the halo
 * colour computed from the settings with fixed tables, without painting. The others apply the
 * effect to a test square and measure the resulting pixels: how far the outline reaches, whether
 * the content stays as it was, and whether the margin covers all that is drawn. Each case builds
 * its own effect and image, so the tests share no state and can run in any order.
 */
#include "effects/OutlineEffect.h"

#include "effects/SquareImage.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Distance from the square's right edge to the last pixel of the middle row with at least minAlpha.
int reachRight(const QImage& image, int minAlpha) {
    int reach = 0;
    for (int x = square.right() + 1; x < image.width(); ++x) {
        // The scan doesn't stop at a fainter pixel, so the furthest match wins: one at right() + 3
        // gives 3, and no match at all leaves 0.
        if (qAlpha(image.pixel(x, square.center().y())) >= minAlpha) reach = x - square.right();
    }
    return reach;
}

// Turns the settings into text for failure traces; the thickness is cast to int so that it prints
// as a number.
std::string describe(const OutlineEffect& e) {
    return testing::PrintToString(
        std::make_tuple(e.color.name(QColor::HexArgb).toStdString(), int(e.thickness), e.glow, e.enabled));
}

TEST(OutlineEffect, ShadowsFollowThicknessOrGlow) {
    const QColor red(Qt::red);
    const QColor halo = OutlineEffect::contrastHaloColor(red);
    // Without glow, a thickness expects one halo 0.5 wider than its widest outline shadow (medium:
    // 1.2 + 0.5 = 1.7), then the outline shadows in pairs from wide to narrow. With glow, a single
    // shadow replaces them all: its radius is the glow scaled by thickness (3 gives 4.5 for large,
    // 2.4 for small) and its alpha is 95% of the colour's (255 gives 242, 100 gives 95). A
    // negative glow counts as glow and keeps its sign. Thickness off or a disabled effect gives no
    // shadows, whatever the glow.
    const struct {
        OutlineEffect effect;
        std::vector<std::pair<QColor, double>> shadows;
    } cases[] = {
        {{red, OutlineThickness::small, 0, true}, {{halo, 1.3}, {red, 0.8}, {red, 0.8}}},
        {{red, OutlineThickness::medium, 0, true},
         {{halo, 1.7}, {red, 1.2}, {red, 1.2}, {red, 0.5}, {red, 0.5}}},
        {{red, OutlineThickness::extraLarge, 0, true},
         {{halo, 3.0},
          {red, 2.5},
          {red, 2.5},
          {red, 1.8},
          {red, 1.8},
          {red, 1.0},
          {red, 1.0},
          {red, 0.5},
          {red, 0.5}}},
        {{red, OutlineThickness::large, 3, true}, {{QColor(255, 0, 0, 242), 4.5}}},
        {{red, OutlineThickness::small, 3, true}, {{QColor(255, 0, 0, 242), 2.4}}},
        {{QColor(255, 0, 0, 100), OutlineThickness::medium, -1, true}, {{QColor(255, 0, 0, 95), -1}}},
        {{red, OutlineThickness::off, 0, true}, {}},
        {{red, OutlineThickness::off, 3, true}, {}},
        {{red, OutlineThickness::large, 0, false}, {}},
        {{red, OutlineThickness::large, 3, false}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.effect));
        const QList<Shadow> shadows = c.effect.shadows();
        // An assertion rather than an expectation, because the loop below indexes both lists up to
        // the expected size.
        ASSERT_EQ(shadows.size(), qsizetype(c.shadows.size()));
        for (size_t i = 0; i < c.shadows.size(); ++i) {
            SCOPED_TRACE(i);
            // Compared as 8-bit values, since QColor keeps 16 bits per channel and an alpha scaled
            // by a fraction needn't equal one built from an integer.
            EXPECT_EQ(shadows[i].color.toRgb().rgba(), c.shadows[i].first.rgba());
            EXPECT_DOUBLE_EQ(shadows[i].radius, c.shadows[i].second);
            EXPECT_EQ(shadows[i].offset, QPointF());
        }
    }
}

TEST(OutlineEffect, HaloContrastsWithTheOutlineColour) {
    // The grey pair 127 and 128 pins the point where the halo turns from white to black. Pure
    // green counts as light while red and blue count as dark, so a plain average of the channels
    // wouldn't pass. The outline's own alpha plays no part, and HSV and CMYK colours must give the
    // same answer as their RGB equivalents. The halo's alpha of 102 is 0.4 * 255.
    const struct {
        QColor color;
        QRgb halo;
    } cases[] = {
        {Qt::white, qRgba(0, 0, 0, 102)},
        {Qt::yellow, qRgba(0, 0, 0, 102)},
        {QColor(128, 128, 128), qRgba(0, 0, 0, 102)},
        {QColor(127, 127, 127), qRgba(255, 255, 255, 102)},
        {Qt::black, qRgba(255, 255, 255, 102)},
        {Qt::blue, qRgba(255, 255, 255, 102)},
        {Qt::red, qRgba(255, 255, 255, 102)},
        {Qt::green, qRgba(0, 0, 0, 102)},
        {QColor(255, 255, 255, 0), qRgba(0, 0, 0, 102)},
        {QColor::fromHsvF(0, 0, 1), qRgba(0, 0, 0, 102)},
        {QColor::fromCmykF(0, 0, 0, 1), qRgba(255, 255, 255, 102)},
    };
    for (const auto& c : cases) {
        const QColor halo = OutlineEffect::contrastHaloColor(c.color);
        EXPECT_EQ(halo.rgba(), c.halo) << c.color.name(QColor::HexArgb).toStdString();
        EXPECT_NEAR(halo.alphaF(), 0.4, 1e-4);
    }
}

TEST(OutlineEffect, OutlineSurroundsContentWithoutChangingIt) {
    const QImage content = squareImage(Qt::blue);
    const QImage result = OutlineEffect{Qt::red, OutlineThickness::medium, 0, true}.apply(content);

    EXPECT_EQ(result.copy(square), content.copy(square));
    // One pixel just outside each side, so that an outline shifted in one direction fails on the
    // opposite side.
    for (const QPoint p : {QPoint(square.left() - 1, 30), QPoint(square.right() + 1, 30),
                           QPoint(30, square.top() - 1), QPoint(30, square.bottom() + 1)}) {
        SCOPED_TRACE(testing::PrintToString(std::make_pair(p.x(), p.y())));
        const QColor c = result.pixelColor(p);
        EXPECT_GT(c.alpha(), 240);
        EXPECT_GT(c.red(), 200);
        EXPECT_LT(c.blue(), 60);
    }
    EXPECT_EQ(result.pixel(2, 2), 0u);
    EXPECT_EQ(result.pixel(30, 2), 0u);
}

TEST(OutlineEffect, ThickerOutlinesReachFurther) {
    // Starting from 0 makes even the small outline reach at least one pixel.
    int previous = 0;
    for (OutlineThickness t : {OutlineThickness::small, OutlineThickness::medium, OutlineThickness::large,
                               OutlineThickness::extraLarge}) {
        const int reach = reachRight(OutlineEffect{Qt::red, t, 0, true}.apply(squareImage()), 64);
        EXPECT_GT(reach, previous) << "thickness " << int(t);
        previous = reach;
    }
}

TEST(OutlineEffect, GlowReachesAboutItsRadius) {
    const struct {
        double glow;
        OutlineThickness thickness;
    } cases[] = {{2, OutlineThickness::medium},
                 {4, OutlineThickness::medium},
                 {3, OutlineThickness::small},
                 {4, OutlineThickness::extraLarge}};
    for (const auto& c : cases) {
        // For medium, whose factor is 1, a glow of 4 gives radius 4 and an expected reach of 3.2,
        // so 3 or 4 whole pixels pass.
        const double radius = c.glow * glowRadiusFactor(c.thickness);
        SCOPED_TRACE(radius);
        const QImage result = OutlineEffect{Qt::red, c.thickness, c.glow, true}.apply(squareImage());
        // A Gaussian of deviation radius / 2 is near 5% of the glow's opacity around 0.8 radius out.
        EXPECT_NEAR(reachRight(result, 13), 0.8 * radius, 1.0);
    }
}

TEST(OutlineEffect, WhiteOutlineHasADarkHaloAtTheContentEdge) {
    const QImage result =
        OutlineEffect{Qt::white, OutlineThickness::medium, 0, true}.apply(squareImage(Qt::red));
    // Green tells the layers apart here: the white outline has it in full, while the black halo
    // and the red content have none. A lower value next to the content than two pixels further out
    // therefore shows the halo darkening the edge.
    const QColor fringe = result.pixelColor(square.right() + 1, square.center().y());
    const QColor outer = result.pixelColor(square.right() + 3, square.center().y());
    EXPECT_GT(fringe.alpha(), 240);
    EXPECT_LT(fringe.green(), 235);
    EXPECT_GT(outer.green(), fringe.green());
}

TEST(OutlineEffect, NoOutlineLeavesContentAsItIs) {
    const QImage content = squareImage();
    for (const OutlineEffect& effect : {OutlineEffect{Qt::red, OutlineThickness::large, 0, false},
                                        OutlineEffect{Qt::red, OutlineThickness::large, 2, false},
                                        OutlineEffect{Qt::red, OutlineThickness::off, 0, true},
                                        OutlineEffect{Qt::red, OutlineThickness::off, 2, true}}) {
        SCOPED_TRACE(describe(effect));
        const QImage result = effect.apply(content);
        EXPECT_EQ(result, content);
        // The margin must be zero too, or callers would reserve room for an outline that is never
        // drawn.
        EXPECT_EQ(effect.margin(), 0);
    }
}

TEST(OutlineEffect, NothingIsDrawnBeyondTheMargin) {
    for (const OutlineEffect& effect : {OutlineEffect{Qt::red, OutlineThickness::small, 0, true},
                                        OutlineEffect{Qt::red, OutlineThickness::extraLarge, 0, true},
                                        OutlineEffect{Qt::red, OutlineThickness::large, 5, true}}) {
        SCOPED_TRACE(describe(effect));
        const QImage result = effect.apply(squareImage());
        const QRect covered =
            square.adjusted(-effect.margin(), -effect.margin(), effect.margin(), effect.margin());
        // If the margin ran past the image, pixels beyond the edge would go unseen and the scan
        // below would prove less than it claims.
        ASSERT_TRUE(QRect(0, 0, imageSize, imageSize).contains(covered));
        for (int y = 0; y < imageSize; ++y) {
            for (int x = 0; x < imageSize; ++x) {
                if (!covered.contains(x, y)) {
                    ASSERT_EQ(qAlpha(result.pixel(x, y)), 0) << x << "," << y;
                }
            }
        }
    }
}

} // namespace
