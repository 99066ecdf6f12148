/*
 * Paints LinearTimerView into small transparent images and checks sizes, pixel colours and
 * opacity. bars builds a view with its border effects off, drawLinear paints it at a fixed origin,
 * and along reads a pixel on the middle line of a bar. Tests of the border switch the effects on
 * through the view's fields. The last test compares the border drawing with a reference made by
 * applying the border's shadows one by one.
 */
#include "timers/LinearTimerView.h"

#include "effects/ShadowLayer.h"
#include "timers/TimerViewTesting.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Outline, glow and drop shadow start switched off, so a pixel outside the bars stays transparent
// until a test turns one of them on.
LinearTimerView bars(const TimerEntries& timers, double width = 200, double height = 8) {
    LinearTimerView view{{running, warning, critical, complete, glow, OutlineThickness::off, 0, false, false},
                         timers,
                         width,
                         height};
    return view;
}

// Leaves 20 pixels free above and to the left, so that what is drawn around a bar still lands on
// the image.
constexpr QPointF origin(20, 20);

QImage drawLinear(const LinearTimerView& view) {
    QImage image(260, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.draw(painter, origin);
    return image;
}

// The pixel at a share of the first bar's width, on its middle line.
QColor along(const QImage& image, const LinearTimerView& view, double share, int row = 0) {
    // row counts the bars from 0 at the top. On a 200 wide bar starting at x 20, a share of 0.25
    // reads pixel 20 + 50 = 70.
    const QRectF bar = view.barRects(origin)[row];
    return image.pixelColor(int(bar.left() + share * bar.width()), int(bar.center().y()));
}

} // namespace

TEST(LinearTimerView, StacksAtMostThreeBarsOfTheGivenSize) {
    EXPECT_EQ(bars({timer(1, 1)}).size(), QSizeF(200, 8));
    EXPECT_EQ(bars(TimerEntries(3, timer(1, 1))).size(), QSizeF(200, 3 * 8 + 2 * 3));
    // A fourth timer adds no height: three bars of 10 and two gaps of 3 make 36. The third bar
    // starts at 20 + 2 * (10 + 3) = 46.
    const LinearTimerView four = bars(TimerEntries(4, timer(1, 1)), 120, 10);
    EXPECT_EQ(four.size(), QSizeF(120, 3 * 10 + 2 * 3));
    const QList<QRectF> rects = four.barRects(origin);
    ASSERT_EQ(rects.size(), 3);
    EXPECT_EQ(rects[2], QRectF(20, 20 + 2 * 13, 120, 10));
    EXPECT_TRUE(bars({}).barRects(origin).isEmpty());
    EXPECT_TRUE(bars({}).size().isEmpty());
}

TEST(LinearTimerView, FillShowsTheShareLeftInTheUrgencyColour) {
    // The fill ends at half of the first bar and at a fifth of the second, so the shares read
    // below fall on either side: 0.25 and 0.75, then 0.1 and 0.3. The third has no time left, but
    // its fired state fills it.
    const LinearTimerView view = bars({timer(100, 50), timer(100, 20), timer(100, 0, TimerState::fired)});
    const QImage image = drawLinear(view);
    EXPECT_TRUE(sameRgb(along(image, view, 0.25), running));
    EXPECT_EQ(along(image, view, 0.25).alpha(), 255);
    EXPECT_NEAR(along(image, view, 0.75).alpha(), 0.15 * 255, 3) << "the track past the fill is faint";
    EXPECT_TRUE(sameRgb(along(image, view, 0.1, 1), warning));
    EXPECT_NEAR(along(image, view, 0.3, 1).alpha(), 0.15 * 255, 3);
    EXPECT_TRUE(sameRgb(along(image, view, 0.95, 2), complete)) << "a fired bar is full";
    EXPECT_EQ(along(image, view, 0.95, 2).alpha(), 255);
}

TEST(LinearTimerView, EmptyBarKeepsADotAtItsLeadingEnd) {
    // A total of zero has no share to compute, and -5 has run past the end. Both have to come out
    // as an empty bar in the critical colour.
    for (const TimerEntry& entry : {timer(0, 0), timer(100, -5)}) {
        const LinearTimerView view = bars({entry});
        const QImage image = drawLinear(view);
        const QRectF bar = view.barRects(origin)[0];
        // Four pixels in is half the bar's height of 8, the middle of a dot that fills that
        // height.
        const QColor dot = image.pixelColor(int(bar.left() + 4), int(bar.center().y()));
        EXPECT_TRUE(sameRgb(dot, critical));
        EXPECT_EQ(dot.alpha(), 255);
        EXPECT_NEAR(along(image, view, 0.5).alpha(), 0.15 * 255, 3);
    }
}

TEST(LinearTimerView, BarHigherThanWideStaysInsideItsTrack) {
    // A dot as wide as the bar is high would be 12 wide on a track of 4 and reach x 32. The loop
    // reads pixels 25 to 31, where such a dot would show.
    const LinearTimerView view = bars({timer(100, 100)}, 4, 12);
    const QImage image = drawLinear(view);
    const QRectF bar = view.barRects(origin)[0];
    EXPECT_EQ(image.pixelColor(int(bar.center().x()), int(bar.center().y())).alpha(), 255);
    for (int x = int(bar.right()) + 1; x < int(bar.right()) + 8; ++x)
        EXPECT_EQ(image.pixelColor(x, int(bar.center().y())).alpha(), 0) << x;
}

TEST(LinearTimerView, EachBarGetsTheOutlineOfItsThickness) {
    LinearTimerView view = bars({timer(100, 50)});
    view.outlineThickness = OutlineThickness::medium;
    const QRectF bar = view.barRects(origin)[0];
    // Reads one pixel above the bar at three quarters of its width, past the fill that ends at
    // half, so the outline has to follow the whole track and not just the fill.
    const auto above = [&](const QImage& image) {
        return image.pixelColor(int(bar.left() + 0.75 * bar.width()), int(bar.top()) - 1);
    };
    const QColor outline = above(drawLinear(view));
    EXPECT_GT(outline.alpha(), 100);
    EXPECT_GT(std::min(outline.red(), outline.blue()), outline.green() + 60) << "in the glow colour";
    EXPECT_GT(view.drawnRect(origin).height(), bar.height());

    view.outlineThickness = OutlineThickness::off;
    EXPECT_EQ(above(drawLinear(view)).alpha(), 0);
    EXPECT_EQ(view.drawnRect(origin), bar);

    // The thickness is still off from the step before, so what shows now comes from the legacy
    // glow alone.
    view.useLegacyGlow = true;
    EXPECT_GT(above(drawLinear(view)).alpha(), 0) << "the legacy glow does not depend on the outline";
}

// The border blurs long stretches of a bar as a few columns; whatever the fill, style and scale, the
// picture must be the very one the border's shadows give applied in turn over the whole width.
TEST(LinearTimerView, BordersOfBarsMatchTheirShadowsAppliedOverTheWholeWidth) {
    const struct {
        const char* name;
        OutlineThickness thickness;
        double glow;
        bool legacy;
        bool dropShadow;
    } styles[] = {
        {"small outline", OutlineThickness::small, 0, false, false},
        {"medium outline", OutlineThickness::medium, 0, false, false},
        {"large outline", OutlineThickness::large, 0, false, false},
        {"extra large outline", OutlineThickness::extraLarge, 0, false, false},
        {"medium glow", OutlineThickness::medium, 3, false, false},
        {"extra large glow", OutlineThickness::extraLarge, 3, false, false},
        {"legacy glow", OutlineThickness::off, 0, true, false},
        {"drop shadow and outline", OutlineThickness::medium, 0, false, true},
    };
    // Besides empty, full and fired, these put the end of the fill between pixels: on 200 pixels,
    // 0.4 s reaches 0.27, 111.1 s reaches 74.07 and 299.9 s reaches 199.93.
    const TimerEntry fills[] = {timer(300, 0),     timer(300, 0.4), timer(300, 111.1),
                                timer(300, 299.9), timer(300, 300), timer(300, 0, TimerState::fired)};
    for (const auto& style : styles) {
        // Holds no timers, as only its border settings are used; the bar itself comes from plain.
        LinearTimerView view = bars({});
        view.outlineThickness = style.thickness;
        view.outlineGlow = style.glow;
        view.useLegacyGlow = style.legacy;
        view.applyDropShadow = style.dropShadow;
        const TimerBorder border = view.border(true);
        // Free space on each side of the bar, so that the shadows are not cut off at the image's
        // edge.
        const int room = border.margin();
        for (const qreal dpr : {1.0, 2.0}) {
            for (const TimerEntry& fill : fills) {
                SCOPED_TRACE(testing::Message() << style.name << " at dpr " << dpr << ", "
                                                << fill.remainingSeconds << " s left");
                // The bar alone, with room for its border, as the border gets it.
                const LinearTimerView plain = bars({fill});
                QImage content(int((plain.barWidth + 2 * room) * dpr),
                               int((plain.barHeight + 2 * room) * dpr), QImage::Format_ARGB32_Premultiplied);
                content.setDevicePixelRatio(dpr);
                content.fill(Qt::transparent);
                {
                    // Lives in a block of its own, so that painting has ended before the image is
                    // copied and read.
                    QPainter painter(&content);
                    painter.setRenderHint(QPainter::Antialiasing);
                    plain.draw(painter, QPointF(room, room));
                }
                QImage expected = content;
                ShadowLayer layer;
                // Each shadow is applied to the result of the one before, so the order of the list
                // is part of the reference.
                for (const Shadow& shadow : border.shadows())
                    layer.apply(expected, shadow);
                // QImage compares pixel values without tolerance, so a single differing pixel
                // fails the case.
                EXPECT_EQ(applyTimerBorder(content, border), expected);
            }
        }
    }
}
