/*
 * Checks how the stored placement decides the layout of the overlay beside the pointer. The first
 * two tests call the pure functions of OverlayAlignment, with empty optionals standing for absent
 * settings. The last one drives the whole path: AppConfig reads its settings in applySettings and
 * writes the result through OverlayModel::update into a state the test can inspect.
 */
#include "settings/OverlayAlignment.h"

#include "common/TempEnv.h"
#include "platform/x11/SystemPointerSize.h"
#include "settings/AppConfig.h"
#include "settings/OverlayModel.h"

#include <gtest/gtest.h>

namespace {
using P = PrimaryAdditionsLocation;
using H = PrimaryAdditionsHAlignment;
using V = PrimaryAdditionsVAlignment;

class Model : public OverlayModel {
public:
    const OverlayState& state() const override { return current; }
    // The change runs at once on the public member, so a test can read the result as soon as
    // applySettings returns.
    void update(const std::function<void(OverlayState&)>& change) override { change(current); }
    OverlayState current;
};

class NoPointer : public SystemPointerSize {
public:
    // Reports no size, so the results do not depend on the pointer configured on the machine.
    PointerSizeReading read() override { return {PointerSizeReading::Kind::missing}; }
};
} // namespace

TEST(OverlayAlignment, ColumnLinesUpOnTheEdgeNearerThePointer) {
    // A positive first offset puts the column right of the pointer, so 10 gives its leading edge
    // and -10 its trailing edge. An offset of 0.005 still counts as centred.
    EXPECT_EQ(OverlayAlignment::columnAlignment(0, 40, P::bottom, H::trailing), HorizontalAlignment::center);
    EXPECT_EQ(OverlayAlignment::columnAlignment(10, 40, P::bottom, H::trailing),
              HorizontalAlignment::leading);
    EXPECT_EQ(OverlayAlignment::columnAlignment(-10, 40, P::bottom, H::trailing),
              HorizontalAlignment::trailing);
    EXPECT_EQ(OverlayAlignment::columnAlignment(0.005, 0.005, P::top, H::leading),
              HorizontalAlignment::center);
    EXPECT_EQ(OverlayAlignment::columnAlignment(10, {}, P::bottom, H::trailing), HorizontalAlignment::leading)
        << "one offset alone falls back to the side";
    // With no offsets the side decides: a column on the leading side has its trailing edge next to
    // the pointer.
    EXPECT_EQ(OverlayAlignment::columnAlignment({}, {}, P::leading, H::leading),
              HorizontalAlignment::trailing);
    EXPECT_EQ(OverlayAlignment::columnAlignment({}, {}, P::top, H::center), HorizontalAlignment::center);
}

TEST(OverlayAlignment, IconOrderFollowsSideAndStackOrder) {
    // The order depends on orientation, side and alignment together, and newest first inverts the
    // outcome.
    EXPECT_FALSE(
        OverlayAlignment::iconsAreReversed({}, StackOrder::oldestFirst, P::leading, H::center, V::middle));
    EXPECT_FALSE(OverlayAlignment::iconsAreReversed(Orientation::horizontal, StackOrder::newestFirst, P::top,
                                                    H::leading, V::top))
        << "reversed, then inverted by newest first";
    EXPECT_TRUE(OverlayAlignment::iconsAreReversed({}, {}, P::top, H::center, V::bottom));
    EXPECT_TRUE(
        OverlayAlignment::iconsAreReversed(Orientation::vertical, {}, P::trailing, H::center, V::top));
    EXPECT_TRUE(
        OverlayAlignment::iconsAreReversed(Orientation::horizontal, {}, P::leading, H::center, V::bottom));
}

TEST(OverlayAlignment, ApplyingSettingsFillsTheOverlayModel) {
    TempEnv env;
    // The model is declared before the config that holds a pointer to it, so it is destroyed after
    // the config.
    Model model;
    model.current.iconsAreHorizontal = false;
    AppConfig config(std::make_unique<NoPointer>());
    config.setOverlayModel(&model);
    config.settings.cursorAppsOrientation.reset();
    config.settings.cursorAppsIconSpacing.reset();
    config.settings.cursorAppsPlacement = P::leading;
    config.settings.cursorAppsVAlignment.reset();
    config.settings.cursorAdditionShowClock = true;
    config.settings.clockFormatEnum = "weekdayTime";
    config.applySettings();
    EXPECT_FALSE(model.current.iconsAreHorizontal) << "absent orientation leaves it";
    EXPECT_EQ(model.current.iconSpacing, 2) << "absent spacing leaves it";
    EXPECT_FALSE(model.current.iconsAreReversed) << "absent vertical alignment counts as bottom";
    EXPECT_EQ(model.current.topLevelVStackAlignment, HorizontalAlignment::trailing);
    EXPECT_EQ(model.current.clockFormat, ClockFormat::weekdayTime);
    EXPECT_FALSE(model.current.clockString.isEmpty());

    // An unknown format name falls back to the short time instead of failing or hiding the clock.
    config.settings.clockFormatEnum = "nonsense";
    config.applySettings();
    EXPECT_EQ(model.current.clockFormat, ClockFormat::timeShort);
    config.settings.clockFormatEnum = "off";
    config.applySettings();
    EXPECT_EQ(model.current.clockFormat, ClockFormat::off);
    EXPECT_EQ(model.current.clockString, "");
    // The switch outranks the format: with the switch absent, even the valid name timeLong leaves
    // the clock off.
    config.settings.cursorAdditionShowClock.reset();
    config.settings.clockFormatEnum = "timeLong";
    config.applySettings();
    EXPECT_EQ(model.current.clockFormat, ClockFormat::off);
    EXPECT_FALSE(model.current.topLevelStackIsHorizontal);
}
