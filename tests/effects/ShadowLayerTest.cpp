/*
 * Checks ShadowLayer by measuring and probing the pixels it produces. Single shadows go through
 * apply(), which draws into the given image, and stacks go through withShadows(), which returns a
 * new one. Blur is judged by the statistics of a blurred line, while tint, order and offsets are
 * judged by exact pixel values. The last test holds a whole stack to the same picture as its
 * shadows applied one by one.
 */
#include "effects/ShadowLayer.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A new QImage has uninitialised pixels, so the fill is needed before anything is drawn or
// measured.
QImage transparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The mass is in fully opaque pixels, the mean is a pixel index and the variance is in square
// pixels.
struct Moments {
    double mass = 0;
    double mean = 0;
    double variance = 0;
};

// Alpha moments along the middle row or column, from index from on.
Moments momentsAlong(const QImage& image, bool vertical, int from) {
    const int length = vertical ? image.height() : image.width();
    Moments m;
    double sum = 0, sumSquares = 0;
    for (int i = from; i < length; ++i) {
        const QPoint p = vertical ? QPoint(image.width() / 2, i) : QPoint(i, image.height() / 2);
        const double a = qAlpha(image.pixel(p)) / 255.0;
        m.mass += a;
        sum += a * i;
        sumSquares += a * i * i;
    }
    // If no alpha was found this is 0 / 0, and the resulting NaN fails the EXPECT_NEAR checks of
    // the caller.
    m.mean = sum / m.mass;
    m.variance = sumSquares / m.mass - m.mean * m.mean;
    return m;
}

TEST(ShadowLayer, BlurMatchesGaussianOfHalfTheRadius) {
    const struct {
        double radius;
        double ratio;
        bool vertical;
    } cases[] = {
        {0.5, 1, false}, {0.8, 1, true}, {1.2, 1, false}, {2.5, 1, true},
        {4, 1, false},   {10, 1, true},  {1, 2, false},   {3, 2, true},
    };
    // The line at 20 casts its shadow around 60, the middle of the image, and reading starts at
    // 40. The widest blur here has a sigma of 5 pixels, so 40 is four sigmas from the shadow's
    // centre and still leaves the line itself out.
    const int size = 120, line = 20, shift = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "radius " << c.radius << " ratio " << c.ratio << " vertical " << c.vertical);
        // An opaque one-pixel line; the shadow is moved clear of it so its profile can be read.
        QImage image = transparentImage(size, size);
        image.setDevicePixelRatio(c.ratio);
        for (int i = 0; i < size; ++i)
            image.setPixel(c.vertical ? QPoint(i, line) : QPoint(line, i), qRgba(0, 0, 0, 255));
        // Offsets are scaled by the device pixel ratio, so dividing here keeps the shift at 40
        // pixels: at ratio 2 the offset is 20.
        const QPointF offset = QPointF(c.vertical ? 0 : shift, c.vertical ? shift : 0) / c.ratio;
        ShadowLayer().apply(image, {Qt::black, c.radius, offset});

        const Moments m = momentsAlong(image, c.vertical, line + shift / 2);
        // Radius 3 at ratio 2 gives a sigma of 3 pixels and an expected variance of 9.
        const double sigma = c.radius * c.ratio / 2;
        EXPECT_NEAR(m.mass, 1, 0.02);
        EXPECT_NEAR(m.mean, line + shift, 0.01);
        // The fixed 0.01 keeps the tolerance usable for small blurs: at sigma 0.25 the variance is
        // 0.0625, and 5 percent of that would be only about 0.003.
        EXPECT_NEAR(m.variance, sigma * sigma, 0.05 * sigma * sigma + 0.01);
    }
}

TEST(ShadowLayer, ShadowIsTintedAndDrawnBehindContent) {
    const QColor halfRed(255, 0, 0, 128);
    // Expected values are premultiplied, because pixel() returns the stored value of this format.
    // In the translucent case the content is (0, 0, 128, 128) over a shadow of (128, 0, 0, 128).
    // The shadow keeps 127/255 of itself, about 64, which gives (64, 0, 128, 192).
    const struct {
        const char* name;
        QColor content;
        Shadow shadow;
        QPoint probe;
        QRgb expected;
    } cases[] = {
        {"shifted right by the offset", Qt::blue, {halfRed, 0, {3, 0}}, {12, 10}, qRgba(128, 0, 0, 128)},
        {"shifted up by a negative offset", Qt::blue, {halfRed, 0, {0, -3}}, {10, 7}, qRgba(128, 0, 0, 128)},
        {"hidden under opaque content", Qt::blue, {Qt::red, 0, {}}, {10, 10}, qRgba(0, 0, 255, 255)},
        {"seen through translucent content",
         QColor(0, 0, 255, 128),
         {Qt::red, 0, {}},
         {10, 10},
         qRgba(64, 0, 128, 192)},
        {"clear colour draws nothing", Qt::blue, {Qt::transparent, 0, {3, 0}}, {12, 10}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = transparentImage(20, 20);
        // The temporary painter ends with this statement, so the image is free for apply(). The
        // fill covers 8 to 10 on both axes; an offset of 3 to the right moves its shadow to
        // columns 11 to 13, clear of the content.
        QPainter(&image).fillRect(8, 8, 3, 3, c.content);
        ShadowLayer().apply(image, c.shadow);
        EXPECT_EQ(image.pixel(c.probe), c.expected);
    }
}

TEST(ShadowLayer, EachShadowBlursTheOnesBeforeIt) {
    QImage content = transparentImage(40, 20);
    QPainter(&content).fillRect(5, 8, 4, 4, Qt::black);
    // The second shadow is of the first one too, so it appears at both offsets added together.
    const QImage result = ShadowLayer::withShadows(content, {{Qt::red, 0, {10, 0}}, {Qt::blue, 0, {10, 0}}});
    // The content covers columns 5 to 8 and the red shadow 15 to 18. The blue shadow of both lies
    // at 15 to 18, hidden behind the red, and at 25 to 28, where it shows.
    EXPECT_EQ(result.pixel(16, 10), qRgba(255, 0, 0, 255));
    EXPECT_EQ(result.pixel(26, 10), qRgba(0, 0, 255, 255));
}

TEST(ShadowLayer, ConvertsOtherFormats) {
    QImage content(20, 20, QImage::Format_ARGB32);
    content.fill(Qt::transparent);
    content.setPixel(10, 10, qRgba(0, 255, 0, 255));
    const QImage result = ShadowLayer::withShadows(content, {{Qt::red, 0, {1, 0}}});
    EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(result.pixel(11, 10), qRgba(255, 0, 0, 255));
}

TEST(ShadowLayer, UnusableRadiiBlurNothingAndHugeOnesStayBounded) {
    QImage content = transparentImage(20, 20);
    QPainter(&content).fillRect(8, 8, 3, 3, QColor(0, 0, 255, 128));
    const QImage unblurred = ShadowLayer::withShadows(content, {{Qt::red, 0, {2, 0}}});
    // Negative, NaN and infinite radii must all give exactly the picture of radius 0.
    for (double radius : {-1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_EQ(ShadowLayer::withShadows(content, {{Qt::red, radius, {2, 0}}}), unblurred) << radius;
    }
    // A finite but enormous radius is still accepted; it must keep the image size and leave the
    // corner clear.
    const QImage spread = ShadowLayer::withShadows(content, {{Qt::red, 1e9, {}}});
    EXPECT_EQ(spread.size(), content.size());
    EXPECT_EQ(qAlpha(spread.pixel(0, 0)), 0);
}

TEST(ShadowLayer, MarginAddsBlurReachAndLargestOffsetPerShadow) {
    // Reaches add up over the stack, since each shadow also spreads the ones before it. Radius 2
    // reaches 3 pixels, and the offset (-2, 2) adds its larger component once, giving 5. In the
    // two-shadow case 3 + 3 for the first and 2 for the second make 8.
    const struct {
        QList<Shadow> shadows;
        int margin;
    } cases[] = {
        {{}, 0},
        {{{Qt::black, 0.5, {}}}, 1},
        {{{Qt::black, 2, {-2, 2}}}, 5},
        {{{Qt::black, 2, {1, -3}}, {Qt::black, 1, {}}}, 8},
        {{{Qt::black, -4, {}}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadowLayer::margin(c.shadows), c.margin) << c.shadows.size() << " shadows";
}

} // namespace

// A stack blurs long runs of identical columns as a few columns; the picture must be exactly the one
// the shadows applied over the whole width give.
TEST(ShadowLayer, AStackOverLongRunsOfColumnsMatchesEachShadowAppliedInTurn) {
    QColor halo(Qt::black);
    halo.setAlphaF(0.4f);
    const struct {
        const char* name;
        QList<Shadow> stack;
        qreal dpr;
    } cases[] = {
        {"outline", {{halo, 1.7, {}}, {Qt::white, 1.2, {}}, {Qt::white, 1.2, {}}, {Qt::white, 0.5, {}}}, 1},
        {"outline at dpr 2", {{halo, 1.7, {}}, {Qt::white, 1.2, {}}, {Qt::white, 0.5, {}}}, 2},
        {"wide glow", {{QColor(255, 200, 0, 240), 9, {}}}, 1},
        {"drop shadow and outline", {{halo, 2, {-2, 2}}, {Qt::white, 0.8, {}}, {Qt::white, 0.8, {}}}, 1},
        {"glow taller than the picture", {{Qt::white, 80, {}}}, 1},
        {"outline, then a glow taller than the picture", {{Qt::white, 1.2, {}}, {Qt::white, 80, {}}}, 1},
        {"a glow taller than the picture, then an outline", {{Qt::white, 80, {}}, {Qt::white, 1.2, {}}}, 1},
        {"outline, then a wider drop shadow",
         {{Qt::white, 0.5, {}}, {halo, 3, {2, 1}}, {Qt::white, 0.5, {}}},
         2},
    };
    // A bar with a track, a fill ending within a pixel and a strip of colours that never repeat.
    QImage content = transparentImage(260, 30);
    {
        // The inner block ends the painter before content is copied for the cases below.
        QPainter painter(&content);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 255, 40));
        painter.drawRoundedRect(QRectF(12, 11, 236, 8), 4, 4);
        painter.setBrush(QColor(0, 0, 255));
        painter.drawRoundedRect(QRectF(12, 11, 101.3, 8), 4, 4);
        // Each of these ten columns has its own red value, so no two of them can be treated as one
        // run.
        for (int x = 150; x < 160; ++x)
            painter.fillRect(QRect(x, 12, 1, 2), QColor(x, 0, 0));
    }
    for (const auto& c : cases) {
        QImage image = content;
        image.setDevicePixelRatio(c.dpr);
        QImage expected = image;
        ShadowLayer layer;
        // Order matters here: each shadow is cast by the content together with the shadows already
        // applied.
        for (const Shadow& shadow : c.stack)
            layer.apply(expected, shadow);
        EXPECT_EQ(ShadowLayer::withShadows(image, c.stack), expected) << c.name;
    }
}
