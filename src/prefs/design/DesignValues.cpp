/*
 * Reads the stored settings into one complete set of values for the pane, without changing the
 * settings. Each missing or unusable entry gets a fallback, and some fallbacks build on earlier
 * results: the clock size on the icon size, the icon size on the base, the preset on both
 * opacities. The order of the steps therefore matters.
 */
#include "prefs/design/DesignValues.h"

#include "settings/OverlaySizes.h"
#include "settings/Settings.h"
#include "settings/StoredNumbers.h"
#include "settings/TransparencyPreset.h"

#include <cmath>

DesignValues DesignValues::fromSettings(const Settings& settings, double arrowWidth) {
    DesignValues values;
    const auto x = StoredNumbers::finite(settings.cursorAppsPlacementOffsetX);
    const auto y = StoredNumbers::finite(settings.cursorAppsPlacementOffsetY);
    // The offsets count only as a pair: with x stored and y missing, x is dropped too and both are
    // derived from angle and distance.
    if (x && y) {
        values.offset = {*x, *y};
    } else {
        const double angle =
            StoredNumbers::finite(settings.cursorAppsPlacementAngle).value_or(settings.anchorAngle());
        const double distance =
            StoredNumbers::finite(settings.cursorAppsPlacementDistance).value_or(defaultPlacementDistance);
        // A quarter of the arrow's width is added to the distance: an arrow 16 wide and a distance
        // of 10 put the offset 14 away along the angle.
        values.offset = offsetAtAngle(angle, 0.25 * arrowWidth + distance);
        values.offsetDerived = true;
    }
    values.orientation = settings.cursorAppsOrientation;
    values.stackOrder = settings.cursorAppsStackOrder.value_or(StackOrder::oldestFirst);

    // The same reading of sizes as the items beside the pointer use.
    if (const auto factor = usableSize(settings.cursorSizeFactor))
        values.sizeBase = baseIconFraction(*factor);
    // With an icon override of 0.8 and no clock override both sizes are 0.8; with neither, both
    // are the base.
    const auto iconOverride = usableSize(settings.cursorAppIconSizeOverride);
    values.iconSize = iconOverride.value_or(values.sizeBase);
    values.clockSize = usableSize(settings.cursorClockSizeOverride).value_or(values.iconSize);

    if (settings.clockColor) values.clockColor = settings.clockColor->color();
    if (settings.clockGlowColor) values.clockGlowColor = settings.clockGlowColor->color();
    values.defaultOpacity = StoredNumbers::defaultOpacity(settings);
    values.movingOpacity = StoredNumbers::motionOpacity(settings);
    // The preset is worked out from the two opacities just read, so it matches what the sliders
    // show.
    values.preset = transparencyPreset(values.defaultOpacity, values.movingOpacity);

    if (settings.clockFormatEnum) values.clockFormat = fromRawValue<ClockFormat>(*settings.clockFormatEnum);
    // Needs the format read just above: when that is empty, the clock counts as not shown even if
    // it is switched on.
    values.clockShown = settings.cursorAdditionShowClock.value_or(false) && values.clockFormat &&
                        *values.clockFormat != ClockFormat::off;
    values.clockFontOption = ClockFontOption::fromRaw(settings.clockFontOptionRaw);
    return values;
}
