#include "prefs/design/DesignWriters.h"

#include "platform/common/NotificationCenter.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "settings/OverlayModel.h"
#include "settings/OverlaySizes.h"

#include <functional>

namespace {
void updateOverlay(const std::function<void(OverlayState&)>& change) {
    if (OverlayModel* model = AppConfig::shared().overlay()) model->update(change);
}

void post(const QString& name) {
    NotificationCenter::defaultCenter().post(name);
}
} // namespace

void DesignWriters::saveLayoutSettings(const Layout& layout) {
    AppConfig::shared().saveSettings([&layout](Settings& settings) {
        settings.cursorAppsPlacementOffsetX = layout.offset.x;
        settings.cursorAppsPlacementOffsetY = layout.offset.y;
        settings.cursorAppsOrientation = layout.orientation;
        settings.cursorAppsStackOrder = layout.stackOrder;
        settings.cursorAppsPlacementAngle = placementAngle(layout.offset);
        updateOverlay([&layout](OverlayState& state) {
            state.iconsAreHorizontal = layout.orientation == Orientation::horizontal;
        });
    });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

void DesignWriters::saveArrangement(const Layout& layout) {
    saveLayoutSettings(layout);
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

// Loading publishes the sizes stored before the change and applying publishes none, so the new one is
// set here.
void DesignWriters::saveIconSize(double value) {
    AppConfig::shared().saveSettings(
        [value](Settings& settings) { settings.cursorAppIconSizeOverride = value; });
    updateOverlay([value](OverlayState& state) { state.iconSize = value * pointsPerSizeFactor; });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

void DesignWriters::saveClockSize(double value) {
    AppConfig::shared().saveSettings(
        [value](Settings& settings) { settings.cursorClockSizeOverride = value; });
    updateOverlay([value](OverlayState& state) { state.clockSize = value * pointsPerSizeFactor; });
    post(NotificationNames::prefsLayoutSettingsDidChange);
}

void DesignWriters::saveTransparencySettings(double defaultOpacity, double movingOpacity) {
    AppConfig::shared().saveSettings([=](Settings& settings) {
        settings.cursorAdditionShowWhenStill = defaultOpacity > 0;
        settings.cursorAdditionShowWhenMoving = movingOpacity > 0;
        settings.cursorAdditionsDefaultOpacity = defaultOpacity;
        settings.cursorAdditionsUseMotionOpacity = true;
        settings.cursorAdditionsMotionOpacity = movingOpacity;
    });
    post(NotificationNames::prefsTransparencySettingsDidChange);
}
