/*
 * Checks the behaviour of the Settings record itself: which differences equality reports, how
 * placement is brought into one consistent form, and what the analytics summary contains.
 * Placement has two descriptions, an angle and a side with alignments, and normalizePlacement
 * derives one from the other, with the angle taking precedence. Angles run clockwise from 0
 * straight above the pointer, so trailing is 90, bottom 180 and leading 270.
 */
#include "settings/Settings.h"

#include "settings/MenuKeyEquivalents.h"
#include "settings/Placement.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {
using Side = PrimaryAdditionsLocation;
using H = PrimaryAdditionsHAlignment;
using V = PrimaryAdditionsVAlignment;
const double notANumberValue = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Equality is narrower than the record, so equal records may still encode to different files. A
// new field that should count as a change must be added to the comparison.
TEST(SettingsEquality, ComparesOnlyTheReportedFields) {
    const Settings base;
    Settings changed = base;
    changed.spotlightPulseMinPercent = 0.9;
    changed.timerPresets = QList<double>{5};
    changed.hasCompletedOnboarding = true;
    changed.clearAppIconsShortcut = CGSKeyboardShortcutDefinition{3, 1, 0, {}};
    EXPECT_TRUE(changed == base) << "fields outside the comparison never make records differ";

    Settings apps = base;
    apps.cursorAppList = QList<WatchedApp>{{{}, {}, "a", "A"}};
    Settings otherApps = base;
    otherApps.cursorAppList = QList<WatchedApp>{{{}, {}, "b", "B"}};
    // Each list has one app, so they agree although the apps differ; replacing an app does not
    // show up as a change.
    EXPECT_TRUE(apps == otherApps) << "app lists compare by length";
    Settings emptyApps = base;
    emptyApps.cursorAppList = QList<WatchedApp>{};
    EXPECT_TRUE(emptyApps == base) << "an absent list counts as empty";
    EXPECT_FALSE(apps == base);

    Settings tolerance = base;
    tolerance.cursorAppsIconSpacing.reset();
    EXPECT_FALSE(tolerance == base) << "absent never agrees with a value";
}

TEST(SettingsEquality, ColoursCompareToThreeDecimalsAndNotANumberNeverAgrees) {
    Settings a, b;
    // Rounded to three decimals, 0.5001 and 0.5004 both give 0.500, while 0.5006 gives 0.501.
    a.clockColor = CodableColor{0.5001, 0, 0, 1};
    b.clockColor = CodableColor{0.5004, 0, 0, 1};
    EXPECT_TRUE(a == b);
    b.clockColor->red = 0.5006;
    EXPECT_FALSE(a == b);

    Settings n;
    n.cursorAdditionsDefaultOpacity = notANumberValue;
    // A record with such a value differs even from itself, so a check for changes always reports
    // one.
    EXPECT_FALSE(n == n);
}

TEST(Placement, NormalisationDerivesTheMissingDescription) {
    struct Case {
        std::optional<double> angle;
        std::optional<Side> side;
        std::optional<H> h;
        std::optional<V> v;
        double expectedAngle;
        std::optional<Side> expectedSide;
        std::optional<H> expectedH;
        std::optional<V> expectedV;
    };
    // Without an angle, the side gives the base and its own alignment shifts it by 30 degrees:
    // bottom is 180, and trailing brings it to 150. If the side or the alignment it needs is
    // absent, the angle becomes 180 and the stored fields stay as they are. With an angle, the
    // other fields are overwritten. It is first brought into 0 to 360, so -30 becomes 330. Sectors
    // are 30 degrees wide and include their lower edge: 345 is still centred above, 344.9 is not,
    // and 15 already belongs to the next.
    const Case cases[] = {
        {{}, Side::bottom, H::trailing, V::top, 150, Side::bottom, H::trailing, V::top},
        {{}, {}, H::center, {}, 180, {}, H::center, {}},
        {{}, Side::top, {}, V::bottom, 180, Side::top, {}, V::bottom},
        {{}, Side::trailing, H::leading, V::bottom, 120, Side::trailing, H::leading, V::bottom},
        {-30, Side::bottom, H::trailing, V::top, 330, Side::top, H::leading, V::middle},
        {720, {}, {}, {}, 0, Side::top, H::center, V::middle},
        {37.5, {}, {}, {}, 37.5, Side::top, H::trailing, V::middle},
        {15, {}, {}, {}, 15, Side::top, H::trailing, V::middle},
        {345, {}, {}, {}, 345, Side::top, H::center, V::middle},
        {344.9, {}, {}, {}, 344.9, Side::top, H::leading, V::middle},
        {285, {}, {}, {}, 285, Side::leading, H::center, V::top},
        {100, {}, {}, {}, 100, Side::trailing, H::center, V::middle},
    };
    for (const Case& c : cases) {
        Settings s;
        s.cursorAppsPlacementAngle = c.angle;
        s.cursorAppsPlacement = c.side;
        s.cursorAppsHAlignment = c.h;
        s.cursorAppsVAlignment = c.v;
        s.normalizePlacement();
        const std::string label = "angle " + (c.angle ? std::to_string(*c.angle) : "absent");
        EXPECT_NEAR(*s.cursorAppsPlacementAngle, c.expectedAngle, 1e-9) << label;
        EXPECT_EQ(s.cursorAppsPlacement, c.expectedSide) << label;
        EXPECT_EQ(s.cursorAppsHAlignment, c.expectedH) << label;
        EXPECT_EQ(s.cursorAppsVAlignment, c.expectedV) << label;
    }

    Settings notANumber;
    notANumber.cursorAppsPlacementAngle = notANumberValue;
    notANumber.normalizePlacement();
    // The angle itself is left alone, while side and alignments take the values that 180 would
    // give.
    EXPECT_TRUE(std::isnan(*notANumber.cursorAppsPlacementAngle));
    EXPECT_EQ(notANumber.cursorAppsPlacement, Side::bottom);
    EXPECT_EQ(notANumber.cursorAppsHAlignment, H::center);
    EXPECT_EQ(notANumber.cursorAppsVAlignment, V::middle);
}

TEST(Placement, DistanceGetsItsDefaultAndBounds) {
    // The distance is held between 0 and 60, and 4 replaces an absent value or one that is not a
    // number. Negative infinity is still ordered, so it goes to the lower bound.
    const std::pair<std::optional<double>, double> cases[] = {{std::nullopt, 4},
                                                              {75, 60},
                                                              {-3, 0},
                                                              {12.5, 12.5},
                                                              {notANumberValue, 4},
                                                              {-std::numeric_limits<double>::infinity(), 0}};
    for (const auto& [stored, expected] : cases) {
        Settings s;
        s.cursorAppsPlacementDistance = stored;
        s.normalizePlacement();
        EXPECT_EQ(s.cursorAppsPlacementDistance, expected) << (stored ? *stored : -1);
    }
}

TEST(Placement, AnchorsOfEveryAnchorAngleComeBack) {
    // Angles outside one turn wrap first: -90 becomes 270 and 450 becomes 90.
    EXPECT_EQ(placementAnchors(-90), (PlacementAnchors{Side::leading, H::center, V::middle}));
    EXPECT_EQ(placementAnchors(450), (PlacementAnchors{Side::trailing, H::center, V::middle}));
    for (Side side : allCases<Side>()) {
        for (int alignment = 0; alignment < 3; ++alignment) {
            // The same number is cast to both alignment types, so this relies on 0 to 2 being
            // valid in each.
            const double angle = anchorAngle(side, H(alignment), V(alignment));
            const PlacementAnchors anchors = placementAnchors(angle);
            EXPECT_EQ(anchors.side, side) << angle;
            // Only the alignment along the side's own axis affects the angle. The other one cannot
            // be recovered, so it is not compared.
            const bool horizontalSide = side == Side::top || side == Side::bottom;
            EXPECT_EQ(horizontalSide ? int(anchors.horizontal) : int(anchors.vertical), alignment) << angle;
        }
    }
}

// The layout writers store the direction of the dragged offsets; normalising then derives side and
// alignments from it.
TEST(Placement, OffsetsGiveTheirDirectionAndSide) {
    // An offset at 20 degrees and distance 10 is (10 sin 20, -10 cos 20), about (3.42, -9.40); y
    // grows downwards, so up is negative.
    const double s20 = std::sin(20 * std::numbers::pi / 180), c20 = std::cos(20 * std::numbers::pi / 180);
    const struct {
        PlacementOffset offset;
        double angle;
        PlacementAnchors anchors;
    } cases[] = {
        {{0, -30}, 0, {Side::top, H::center, V::middle}},
        {{30, 0}, 90, {Side::trailing, H::center, V::middle}},
        {{0, 30}, 180, {Side::bottom, H::center, V::middle}},
        {{-30, 0}, 270, {Side::leading, H::center, V::middle}},
        // -y of +0 is -0, and the direction of (0, -0) is straight below.
        {{0, 0}, 180, {Side::bottom, H::center, V::middle}},
        {{-0.0, 0}, 180, {Side::bottom, H::center, V::middle}},
        {{100, 0}, 90, {Side::trailing, H::center, V::middle}},
        {{5, 8.660254}, 150, {Side::bottom, H::trailing, V::middle}},
        {{10 * s20, -10 * c20}, 20, {Side::top, H::trailing, V::middle}},
        // Just left of straight above: below 360, never 360 itself.
        {{-1e-12, -30}, 360 - 1.9e-12, {Side::top, H::center, V::middle}},
        // So close that adding 360 gives 360: the remainder makes it 0.
        {{-1e-300, -30}, 0, {Side::top, H::center, V::middle}},
    };
    for (const auto& c : cases) {
        const double angle = placementAngle(c.offset);
        EXPECT_NEAR(angle, c.angle, 1e-4) << c.offset.x << ", " << c.offset.y;
        EXPECT_GE(angle, 0);
        // The tolerance above would accept 360 for the case just left of the top, so the upper
        // limit needs its own check.
        EXPECT_LT(angle, 360);
        Settings s;
        s.cursorAppsPlacementAngle = angle;
        // 10 lies within the bounds, so clamping cannot hide a distance taken from the offsets.
        s.cursorAppsPlacementDistance = 10;
        s.normalizePlacement();
        EXPECT_EQ(
            (PlacementAnchors{*s.cursorAppsPlacement, *s.cursorAppsHAlignment, *s.cursorAppsVAlignment}),
            c.anchors)
            << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(s.cursorAppsPlacementDistance, 10) << "the distance is not derived from the offsets";
    }
    // The way back from angle to offset: 10 sin 150 is 5 and -10 cos 150 is 8.66, the same point
    // as in the table.
    const PlacementOffset back = offsetAtAngle(150, 10);
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(back.y, 8.660254, 1e-6);
}

TEST(SettingsAnalytics, SummarisesTheRecord) {
    Settings s;
    // The map is a snapshot: later changes to the record appear only in the map from the next
    // call.
    auto [name, defaults] = s.analyticsProperties();
    EXPECT_EQ(name, "prefs_updated");
    EXPECT_EQ(defaults.size(), 17);
    EXPECT_EQ(defaults["pref_dismiss_mouse_click"], true);
    EXPECT_EQ(defaults["pref_mouse_move_tolerance"], 100);
    EXPECT_EQ(defaults["prefs_cursor_motion_opacity"], 0.2);
    EXPECT_EQ(defaults["prefs_cursor_apps_placement"], "bottom");
    EXPECT_EQ(defaults["prefs_cursor_apps_h_alignment"], "trailing");
    EXPECT_EQ(defaults["prefs_cursor_apps_v_alignment"], "top");
    EXPECT_EQ(defaults["prefs_cursor_apps_clock_format"], "off");
    EXPECT_EQ(defaults["prefs_cursor_apps_clock_color"], "not set");
    EXPECT_EQ(defaults["prefs_cursor_apps_list"], "");
    EXPECT_EQ(defaults["prefs_cursor_apps_shortcut"], "not set");

    // Only display names are reported, joined by commas, and a trailing .app is cut off, so
    // Notes.app becomes Notes.
    s.cursorAppList = QList<WatchedApp>{{{}, {}, "n", "Notes.app"}, {{}, {}, "c", "Calendar"}};
    s.clockColor = CodableColor{1, 0.5, 0, 1};
    s.centerCursorShortcut = CGSKeyboardShortcutDefinition{2, 122, 0x120000, {}};
    s.cursorAppsPlacement.reset();
    // The substitute for an absent field need not be the record's default: the horizontal
    // alignment starts as trailing but is reported as center once it is absent.
    s.cursorAppsHAlignment.reset();
    s.dismissWithMouseMove.reset();
    const QVariantMap p = s.analyticsProperties().second;
    EXPECT_EQ(p["prefs_cursor_apps_list"], "Notes,Calendar");
    EXPECT_EQ(p["prefs_cursor_apps_clock_color"], " R:(1.000) G:(0.500) B:(0.000) A:(1.000)");
    // A shortcut is written as its modifier glyphs, a space and the key name; 0x120000 is shift
    // with command and 122 is F1.
    EXPECT_EQ(p["prefs_center_cursor_shortcut"], QString::fromUtf8("\u21E7\u2318 F1"));
    EXPECT_EQ(p["prefs_cursor_apps_placement"], "bottom");
    EXPECT_EQ(p["prefs_cursor_apps_h_alignment"], "center");
    EXPECT_EQ(p["pref_dismiss_mouse_move"], false);
}

TEST(MenuKeyEquivalents, KnowExactlyTheSpecialKeys) {
    EXPECT_TRUE(isSpecialKeyCode(122));
    EXPECT_FALSE(isSpecialKeyCode(0));
    // A key that is not special gives an empty string, so the caller can tell it apart without a
    // separate check.
    EXPECT_EQ(specialKeyEquivalent(0), "");
    EXPECT_EQ(specialKeyEquivalent(126), QString(QChar(0xF700)));
    EXPECT_EQ(specialKeyEquivalent(51), QString(QChar(0xF728)));
    // Sweeping the whole 16-bit range shows that no code beyond the 25 is taken as special.
    int count = 0;
    for (int code = 0; code <= 0xFFFF; ++code)
        count += isSpecialKeyCode(quint16(code));
    EXPECT_EQ(count, 25);
}
