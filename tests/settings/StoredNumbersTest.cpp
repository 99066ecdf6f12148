/*
 * Checks how numbers in a Settings record are brought into range after loading, and that colours
 * keep their stored precision. In the table test a row plants values in a fresh record, readOf
 * passes it through StoredNumbers::read, which changes it in place, and the row's predicate judges
 * the result. Depending on the field, a bad value becomes absent, is clamped to a limit or gives
 * way to a default. The later tests call the opacity accessors and CodableColor::fromColor
 * directly, without that pass.
 */
#include "settings/StoredNumbers.h"

#include "settings/Settings.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {
// NaN compares unequal even to itself, so the predicates test for an absent value instead of
// comparing with this constant.
constexpr double hostileNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double hostileInfinity = std::numeric_limits<double>::infinity();

// A new record per call keeps the values of one case from reaching the next.
Settings readOf(const std::function<void(Settings&)>& change) {
    Settings settings;
    change(settings);
    StoredNumbers::read(settings);
    return settings;
}
} // namespace

TEST(StoredNumbers, NonFiniteIsAbsentAndEveryNumberStaysWithinWhatItMeans) {
    const struct {
        const char* what;
        std::function<void(Settings&)> change;
        std::function<bool(const Settings&)> reading;
    } cases[] = {
        {"opacity not a number", [](Settings& s) { s.cursorAdditionsDefaultOpacity = hostileNaN; },
         [](const Settings& s) { return !s.cursorAdditionsDefaultOpacity; }},
        {"opacities out of range",
         [](Settings& s) { s.cursorAdditionStillOpacity = -5, s.cursorAdditionsMotionOpacity = 1e308; },
         [](const Settings& s) {
             // Finite values are clamped, not dropped: -5 rises to 0 and 1e308 falls to 1.
             return s.cursorAdditionStillOpacity == 0 && s.cursorAdditionsMotionOpacity == 1;
         }},
        {"opacity within range kept", [](Settings& s) { s.cursorAdditionMotionOpacity = 0.37; },
         [](const Settings& s) { return s.cursorAdditionMotionOpacity == 0.37; }},
        {"offsets",
         [](Settings& s) {
             // The two offsets part ways: minus infinity is not finite and becomes absent, while
             // -1e9 is finite and stops at the lower limit of -1000.
             s.cursorAppsPlacementOffsetX = -hostileInfinity, s.cursorAppsPlacementOffsetY = -1e9;
         },
         [](const Settings& s) {
             return !s.cursorAppsPlacementOffsetX && s.cursorAppsPlacementOffsetY == -1000;
         }},
        {"angle infinite", [](Settings& s) { s.cursorAppsPlacementAngle = hostileInfinity; },
         [](const Settings& s) { return !s.cursorAppsPlacementAngle; }},
        {"negative sizes are absent",
         [](Settings& s) {
             s.timerTextSize = -5, s.cursorAppIconSizeOverride = -0.5, s.cursorSizeFactor = -1;
         },
         [](const Settings& s) {
             // A negative size is dropped, not raised to the minimum. Zero is treated differently
             // in the next case, where a text size of 0 becomes 1.
             return !s.timerTextSize && !s.cursorAppIconSizeOverride && !s.cursorSizeFactor;
         }},
        {"sizes kept drawable",
         [](Settings& s) { s.timerTextSize = 0, s.cursorClockSizeOverride = 1e6, s.timerLinearWidth = 1e9; },
         [](const Settings& s) {
             // The limits belong to the field: 1e6 is cut to 4 for the clock size, and 1e9 to 2000
             // for the line width.
             return s.timerTextSize == 1 && s.cursorClockSizeOverride == 4 && s.timerLinearWidth == 2000;
         }},
        {"a size beyond its slider but meaningful kept", [](Settings& s) { s.timerTextSize = 50; },
         [](const Settings& s) { return s.timerTextSize == 50; }},
        {"spacing", [](Settings& s) { s.cursorAppsIconSpacing = hostileNaN, s.cursorAppsLineSpacing = -3; },
         [](const Settings& s) { return !s.cursorAppsIconSpacing && s.cursorAppsLineSpacing == 0; }},
        {"required spotlight numbers take their defaults",
         [](Settings& s) { s.spotlightBorderWidth = hostileNaN, s.spotlightPulseSeconds = -hostileInfinity; },
         [](const Settings& s) { return s.spotlightBorderWidth == 6 && s.spotlightPulseSeconds == 0.5; }},
        {"timer presets that are not finite are absent",
         [](Settings& s) {
             s.timerPresets = QList<double>{60, hostileNaN, hostileInfinity, 300, -hostileInfinity};
         },
         [](const Settings& s) {
             // List equality also checks order: of five presets the two finite ones remain, in
             // their stored sequence.
             return s.timerPresets == QList<double>{60, 300};
         }},
        {"colour with a component that is not a number is absent",
         [](Settings& s) {
             // One bad component drops the whole colour, whether it is red, as here, or alpha, as
             // in the next assignment.
             s.clockColor = CodableColor{hostileNaN, 0, 0, 1},
             s.timerColorRunning = CodableColor{0, 0, 0, hostileInfinity};
         },
         [](const Settings& s) { return !s.clockColor && !s.timerColorRunning; }},
        {"colours keep their stored components exactly",
         [](Settings& s) {
             // The alpha of 1.5 lies outside 0 to 1 and must still survive, so finite colour
             // components are not clamped the way opacities are.
             s.clockGlowColor = CodableColor{0.3, 0.6, 0.123456789, 1.5};
         },
         [](const Settings& s) {
             return s.clockGlowColor && s.clockGlowColor->blue == 0.123456789 &&
                    s.clockGlowColor->alpha == 1.5;
         }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.reading(readOf(c.change))) << c.what;
}

TEST(StoredNumbers, AbsentOpacitiesAreWhatTheItemsShow) {
    Settings settings;
    settings.cursorAdditionsDefaultOpacity.reset();
    settings.cursorAdditionsMotionOpacity.reset();
    EXPECT_EQ(StoredNumbers::defaultOpacity(settings), 1.0);
    EXPECT_EQ(StoredNumbers::motionOpacity(settings), 0.2);
    // This NaN is set without a call to read, so the accessor itself has to treat it like an
    // absent value and answer 0.2.
    settings.cursorAdditionsMotionOpacity = hostileNaN;
    EXPECT_EQ(StoredNumbers::motionOpacity(settings), 0.2) << "a record that was not read from the file";
}

TEST(CodableColor, AColourShownAsStoredIsWrittenBackAsStored) {
    // QColor holds 16 bits per component, so 0.123456789 cannot survive a round trip through it.
    // It comes back only because fromColor is also given the earlier colour and keeps that one's
    // components when the shown colour is unchanged.
    const CodableColor exact{0.3, 0.6, 0.123456789, 0.5};
    const CodableColor kept = CodableColor::fromColor(exact.color(), exact);
    EXPECT_EQ(kept.blue, 0.123456789);
    EXPECT_EQ(kept.red, 0.3);
    // Red differs from what the earlier colour shows, so the new components win and the old blue
    // does not leak in.
    const CodableColor picked = CodableColor::fromColor(QColor(255, 0, 0), exact);
    EXPECT_EQ(picked.red, 1);
    EXPECT_EQ(picked.blue, 0);
    EXPECT_EQ(CodableColor::fromColor(QColor(Qt::black), std::nullopt).alpha, 1);
}
