/*
 * Checks the offset at which a 100 by 40 box is placed, and how often a clock format has to tick.
 * Placement settings are tried in order: a complete custom x and y pair, then an angle, then the
 * anchored side with its alignments. Each test fills a Settings and compares the returned point
 * with numbers worked out by hand.
 */
#include "overlay/CursorAppsVC.h"

#include <gtest/gtest.h>

namespace {
using Side = PrimaryAdditionsLocation;
using H = PrimaryAdditionsHAlignment;
using V = PrimaryAdditionsVAlignment;

// An empty optional leaves that setting unset, so the cases below also pin the fallbacks: nothing
// set gives the same {0, -60} as bottom, trailing, top.
Settings anchored(std::optional<Side> side, std::optional<H> h, std::optional<V> v) {
    Settings s;
    s.cursorAppsPlacement = side;
    s.cursorAppsHAlignment = h;
    s.cursorAppsVAlignment = v;
    return s;
}
} // namespace

TEST(PlacementOffset, AnchoredSidesAndAlignments) {
    const struct {
        Settings settings;
        QPointF expected;
    } cases[] = {
        {anchored(Side::bottom, H::trailing, V::top), {0, -60}},
        {anchored({}, {}, {}), {0, -60}},
        {anchored(Side::top, H::center, {}), {-54, 4}},
        {anchored(Side::top, H::leading, {}), {-88, 4}},
        {anchored(Side::leading, {}, V::middle), {-100, -20}},
        {anchored(Side::trailing, {}, V::top), {16, -24}},
        {anchored(Side::trailing, {}, {}), {16, -40}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CursorAppsVC::placementOffset(c.settings, 100, 40, 16, {16, 16}), c.expected);
}

TEST(PlacementOffset, CustomOffsetThenAngle) {
    Settings s;
    s.cursorAppsPlacementOffsetX = 10;
    s.cursorAppsPlacementOffsetY = 20;
    // The custom offset places the box's centre with y pointing up: 10 - 50 = -40 across and -20 -
    // 20 = -40 down.
    EXPECT_EQ(CursorAppsVC::placementOffset(s, 100, 40, 16, {16, 16}), QPointF(-40, -40));
    s.cursorAdditionShowClock = true;
    s.clockFormatEnum = "timeShort";
    EXPECT_EQ(CursorAppsVC::placementOffset(s, 100, 40, 16, {16, 16}), QPointF(-40, -60));
    s.clockFormatEnum = "sometimes";
    EXPECT_EQ(CursorAppsVC::placementOffset(s, 100, 40, 16, {16, 16}), QPointF(-40, -40))
        << "unknown format: clock off";

    // With no y the pair is incomplete and the angle decides. The centre lies 8 from the origin,
    // so 90 degrees gives x = 8 - 50 = -42 and y = 0 - 20 = -20.
    Settings angle;
    angle.cursorAppsPlacementOffsetX = 10;
    for (const auto& [degrees, expected] :
         {std::pair{0.0, QPointF(-50, -12)}, {90.0, QPointF(-42, -20)}, {180.0, QPointF(-50, -28)}}) {
        angle.cursorAppsPlacementAngle = degrees;
        const QPointF got = CursorAppsVC::placementOffset(angle, 100, 40, 16, {16, 16});
        EXPECT_NEAR(got.x(), expected.x(), 1e-9) << degrees;
        EXPECT_NEAR(got.y(), expected.y(), 1e-9) << degrees;
    }
}

TEST(PlacementOffset, NonFiniteStoredNumbersNeverReachGeometry) {
    Settings s;
    s.cursorAppsPlacementOffsetX = std::numeric_limits<double>::infinity();
    s.cursorAppsPlacementOffsetY = 5;
    s.cursorAppsPlacementAngle = std::numeric_limits<double>::quiet_NaN();
    s.cursorAppsPlacement = Side::bottom;
    s.cursorAppsHAlignment = H::trailing;
    // The infinite x discards the pair and the NaN angle is passed over too, which leaves the
    // anchored side.
    EXPECT_EQ(CursorAppsVC::placementOffset(s, 100, 40, 16, {16, 16}), QPointF(0, -60));
    s.cursorAppsPlacementAngle = 90;
    s.cursorAppsPlacementDistance = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NEAR(CursorAppsVC::placementOffset(s, 100, 40, 16, {16, 16}).x(), 8 - 50, 1e-9);
}

TEST(ClockTick, IntervalsSuitTheFormat) {
    EXPECT_EQ(CursorAppsVC::clockTickInterval(ClockFormat::timeMedium), 1);
    EXPECT_EQ(CursorAppsVC::clockTickInterval(ClockFormat::dateLong), 3600);
    EXPECT_EQ(CursorAppsVC::clockTickInterval(ClockFormat::weekdayTime), 60);
    EXPECT_EQ(CursorAppsVC::clockTickInterval(ClockFormat::off), std::nullopt);
}
