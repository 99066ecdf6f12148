/*
 * Checks what RadialTimerView paints by drawing it into a transparent bitmap and reading single
 * pixels back. The drawing tests build a view from a list of timers, draw it at a chosen moment of
 * the pulse and sample points by radius and angle. The expected values follow from the geometry: a
 * ring covers 300 degrees, from -60 to 240, with the gap at the top.
 */
#include "timers/RadialTimerView.h"

#include "timers/TimerViewTesting.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// The arguments are positional, so their order must follow the view's members. Tests needing
// another arc thickness or the glow change the returned copy.
RadialTimerView view(const TimerEntries& timers) {
    return {{running, warning, critical, complete, glow, OutlineThickness::medium, 0, false, false},
            timers,
            12,
            300};
}

// Seconds at which the pulse is at its faintest (0.6) and at its fullest (1.0).
const double faintest = 3 * std::numbers::pi / 2 / 3;
// The pulse follows the sine of three times the seconds, hence the division by 3: the sine is -1
// at the faintest and 1 here.
const double fullest = std::numbers::pi / 2 / 3;

constexpr QPointF center(100, 100);

// The default moment keeps the pulse from dimming the alpha in tests that are not about it.
QImage drawRadial(const RadialTimerView& radial, double seconds = fullest) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    radial.draw(painter, center, seconds);
    return image;
}

// The pixel on a ring at an angle in degrees, clockwise from three o'clock.
QColor at(const QImage& image, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    // Adding the sine goes clockwise because y grows downwards. pixelColor undoes the
    // premultiplied alpha, so a faint track still gives its full colour.
    return image.pixelColor(int(center.x() + radius * std::cos(a)), int(center.y() + radius * std::sin(a)));
}

} // namespace

TEST(RadialTimerView, FrameAndRingsGrowWithTheTimersUpToThree) {
    // Each ring adds 2 × (thickness + 2) to a bare side of 40: three rings at 12 give 40 + 84 =
    // 124, at 4 they give 40 + 36 = 76.
    const struct {
        int count;
        double thickness;
        double side;
    } cases[] = {{0, 12, 40}, {1, 12, 68}, {2, 12, 96}, {3, 12, 124}, {5, 12, 124}, {3, 4, 76}};
    for (const auto& c : cases) {
        RadialTimerView radial = view(TimerEntries(c.count, timer(60, 30)));
        radial.arcThickness = c.thickness;
        EXPECT_EQ(radial.frameSide(), c.side) << c.count << " timers, thickness " << c.thickness;
    }
    const RadialTimerView three = view(TimerEntries(3, timer(60, 30)));
    EXPECT_EQ(three.ringRadius(0), 26);
    EXPECT_EQ(three.ringRadius(1), 40);
    EXPECT_EQ(three.ringRadius(2), 54);
}

TEST(RadialTimerView, HalfLeftRunsFromOneOClockToSix) {
    const QImage image = drawRadial(view({timer(60, 30)}));
    // Half of 300 degrees is 150, so the arc ends at 90: these angles lie on it, the next two on
    // the bare track.
    for (double degrees : {-45.0, 0.0, 60.0}) {
        const QColor c = at(image, 26, degrees);
        EXPECT_TRUE(sameRgb(c, running)) << degrees;
        EXPECT_EQ(c.alpha(), 255) << degrees;
    }
    for (double degrees : {150.0, 200.0}) {
        const QColor c = at(image, 26, degrees);
        EXPECT_NEAR(c.alpha(), 0.15 * 255, 3) << "only the faint track at " << degrees;
    }
    EXPECT_EQ(at(image, 26, 270).alpha(), 0) << "the gap at the top";
    // A second ring would cover radii 34 to 46.
    EXPECT_EQ(at(image, 45, 0).alpha(), 0) << "one ring only";
}

TEST(RadialTimerView, RingsTakeTheirUrgencyColourAndOnlyThreeAreDrawn) {
    const TimerEntries timers{timer(100, 50), timer(100, 20), timer(100, 0, TimerState::fired),
                              timer(100, 60)};
    const QImage image = drawRadial(view(timers));
    EXPECT_TRUE(sameRgb(at(image, 26, 0), running));
    // A fifth left spans 60 degrees, from -60 to 0, so -50 is on the arc.
    EXPECT_TRUE(sameRgb(at(image, 40, -50), warning));
    // A fired timer's ring is full even though nothing is left.
    for (double degrees : {0.0, 120.0, 230.0})
        EXPECT_TRUE(sameRgb(at(image, 54, degrees), complete)) << degrees;
    EXPECT_EQ(at(image, 68, 0).alpha(), 0) << "the fourth timer is not drawn";
}

TEST(RadialTimerView, RunningCriticalRingsPulseAndPausedOnesHoldStill) {
    const RadialTimerView pulsing = view({timer(100, 10)});
    ASSERT_TRUE(pulsing.frameInterval());
    // 1000 / 30 is 33.3 ms, rounded up so the rate stays below 30.
    EXPECT_EQ(*pulsing.frameInterval(), 34) << "no more than 30 frames a second";
    // A tenth left: the arc runs from one o'clock to half past one.
    // The arc at 0.6 over its track at 0.15 × 0.6.
    EXPECT_NEAR(at(drawRadial(pulsing, faintest), 26, -45).alpha(), (0.6 + 0.09 * 0.4) * 255, 3);
    EXPECT_EQ(at(drawRadial(pulsing, fullest), 26, -45).alpha(), 255);
    EXPECT_NEAR(at(drawRadial(pulsing, faintest), 26, 200).alpha(), 0.15 * 0.6 * 255, 3)
        << "the track pulses too";

    const RadialTimerView paused = view({timer(100, 10, TimerState::paused)});
    EXPECT_FALSE(paused.frameInterval());
    EXPECT_EQ(drawRadial(paused, faintest), drawRadial(paused, fullest));
    EXPECT_TRUE(sameRgb(at(drawRadial(paused, faintest), 26, -45), critical));
    EXPECT_EQ(at(drawRadial(paused, faintest), 26, -45).alpha(), 255);
    EXPECT_FALSE(view({timer(100, 50), timer(100, 0, TimerState::fired)}).frameInterval());
}

TEST(RadialTimerView, ZeroDurationShowsOnlyTheTrack) {
    const QImage image = drawRadial(view({timer(0, 0)}));
    // -55 is just past the arc's start, where even a short arc would cover the track.
    EXPECT_TRUE(sameRgb(at(image, 26, -55), critical));
    EXPECT_LT(at(image, 26, -55).alpha(), 0.15 * 255 + 3) << "no progress arc";
    QImage blank(200, 200, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    EXPECT_EQ(drawRadial(view({})), blank);
}

TEST(RadialTimerView, LegacyGlowHaloesTheRings) {
    RadialTimerView radial = view({timer(60, 60)});
    // The ring reaches out to radius 26 + 6 = 32, so 34 and 33 lie just outside it.
    EXPECT_EQ(at(drawRadial(radial), 34, 0).alpha(), 0)
        << "the pointer-style border adds nothing to the rings";
    EXPECT_EQ(radial.drawnRect(center), QRectF(66, 66, 68, 68));
    radial.useLegacyGlow = true;
    const QColor halo = at(drawRadial(radial), 33, 0);
    EXPECT_GT(halo.alpha(), 0);
    EXPECT_GT(halo.red(), 200);
    EXPECT_GT(halo.blue(), 200);
    EXPECT_GT(radial.drawnRect(center).width(), 68);
}
