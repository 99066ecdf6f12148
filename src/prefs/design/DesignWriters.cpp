/*
 * Stores the panes' edits. Each writer hands AppConfig a function that sets its fields in the
 * settings, and posts a notification after the save call returns: one name for layout, placement
 * and sizes, another for transparency. Some writers also change the overlay's state directly, and
 * they do so before posting, so that an observer reading the overlay finds the new value.
 */
#include "prefs/design/DesignWriters.h"

#include "platform/common/NotificationCenter.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "settings/OverlayModel.h"
#include "settings/OverlaySizes.h"

namespace {
void post(const QString& name) {
    NotificationCenter::defaultCenter().post(name);
}

// The angle is computed from the same offsets, so the three fields agree.
// DesignValues::fromSettings turns to the stored angle when an offset is unusable.
void storeOffsets(Settings& settings, PlacementOffset offset) {
    settings.cursorAppsPlacementOffsetX = offset.x;
    settings.cursorAppsPlacementOffsetY = offset.y;
    settings.cursorAppsPlacementAngle = placementAngle(offset);
}
} // namespace

void DesignWriters::saveLayoutSettings(const Layout& layout) {
    AppConfig::shared().saveSettings([&layout](Settings& settings) {
        storeOffsets(settings, layout.offset);
        settings.cursorAppsOrientation = layout.orientation;
        settings.cursorAppsStackOrder = layout.stackOrder;
        // Part of the change step, so the overlay's direction is set before the settings are
        // written and applied. The layout is captured by reference here and in the outer function,
        // so both have to run before this writer returns.
        AppConfig::shared().updateOverlay([&layout](OverlayState& state) {
            state.iconsAreHorizontal = layout.orientation == Orientation::horizontal;
        });
    });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

void DesignWriters::saveArrangement(const Layout& layout) {
    saveLayoutSettings(layout);
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

void DesignWriters::savePlacement(PlacementOffset offset) {
    AppConfig::shared().saveSettings([offset](Settings& settings) { storeOffsets(settings, offset); });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

// Sets the stored field alone and, unlike saveLayoutSettings, does not set the overlay's direction
// itself.
void DesignWriters::saveOrientation(Orientation orientation) {
    AppConfig::shared().saveSettings(
        [orientation](Settings& settings) { settings.cursorAppsOrientation = orientation; });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

void DesignWriters::saveStackOrder(StackOrder stackOrder) {
    AppConfig::shared().saveSettings(
        [stackOrder](Settings& settings) { settings.cursorAppsStackOrder = stackOrder; });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

// Loading publishes the sizes stored before the change and applying publishes none, so the new one is
// set here.
void DesignWriters::saveIconSize(double value) {
    AppConfig::shared().saveSettings(
        [value](Settings& settings) { settings.cursorAppIconSizeOverride = value; });
    // The setting holds a factor and the overlay holds points: at 40 points per factor, 0.5
    // becomes 20.
    AppConfig::shared().updateOverlay(
        [value](OverlayState& state) { state.iconSize = value * pointsPerSizeFactor; });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

void DesignWriters::saveClockSize(double value, ClockSizeShown shown) {
    AppConfig::shared().saveSettings(
        [value](Settings& settings) { settings.cursorClockSizeOverride = value; });
    // The override is stored in either case; the choice only decides whether the overlay's state
    // is changed here as well.
    if (shown == ClockSizeShown::atOnce)
        AppConfig::shared().updateOverlay(
            [value](OverlayState& state) { state.clockSize = value * pointsPerSizeFactor; });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

void DesignWriters::saveTransparencySettings(double defaultOpacity, double movingOpacity) {
    // The values follow the field order of Transparency. Opacities of 0 and 0.5 store "hidden when
    // still" and "shown when moving"; the separate moving opacity is always switched on.
    saveTransparency({defaultOpacity > 0, movingOpacity > 0, defaultOpacity, true, movingOpacity});
}

void DesignWriters::saveTransparency(const Transparency& transparency) {
    // All five fields go into one save, so the flags and the opacities they belong to are written
    // together.
    AppConfig::shared().saveSettings([&transparency](Settings& settings) {
        settings.cursorAdditionShowWhenStill = transparency.showWhenStill;
        settings.cursorAdditionShowWhenMoving = transparency.showWhenMoving;
        settings.cursorAdditionsDefaultOpacity = transparency.defaultOpacity;
        settings.cursorAdditionsUseMotionOpacity = transparency.useMovingOpacity;
        settings.cursorAdditionsMotionOpacity = transparency.movingOpacity;
    });
    post(NotificationNames::prefsTransparencySettingsDidChange);
}
