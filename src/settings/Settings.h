/*
 * Defines the record that holds the settings, with the values a freshly built one starts from. The
 * member names double as storage keys in SettingsCoder, so renaming a member changes what is read
 * and written. A new member also needs a line in visitFields to be stored, and one in a group
 * function of Settings.cpp if a change to it should make records differ. Members that are not
 * optional must be present in stored data, or decoding fails.
 */
#pragma once

#include "settings/CGSKeyboardShortcutDefinition.h"
#include "settings/CodableColor.h"
#include "settings/Enumerations.h"
#include "settings/OutlineThickness.h"
#include "settings/StoredInteger.h"
#include "settings/WatchedApp.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <utility>

// Every user setting, stored as one property-list dictionary whose keys are the member names.
// Optional members may be absent; each reader decides what absent means to it.
struct Settings {
    using Shortcut = std::optional<CGSKeyboardShortcutDefinition>;

    // An initial value on an optional member serves only records built in code: decoding assigns
    // each listed field, so a key missing from the stored data leaves the member empty instead of
    // bringing the default back.
    std::optional<bool> dismissWithMouseClick = true;
    std::optional<bool> dismissWithMouseMove = true;
    // Not optional, so a stored dictionary without this key is refused. The same holds for the
    // other plain members below.
    StoredInteger<std::int64_t> mouseMoveTolerance = 100;
    Shortcut spotlightEffectShortcut;
    bool moveSpotlightWithCursor = true;
    StoredInteger<std::int64_t> spotlightDiameter = 300;
    double spotlightBorderWidth = 6;
    // This and the next member are stored but ignored by operator==.
    double spotlightPulseMinPercent = 0.2;
    double spotlightPulseMaxPercent = 1.0;
    double spotlightPulseSeconds = 0.5;
    double spotlightPhase1ScalePercent = 40;
    double spotlightPhase1Seconds = 0.3;
    std::optional<double> spotlightBlurAmount = 5;
    std::optional<bool> cursorAdditionShowWhenStill = true;
    std::optional<bool> cursorAdditionShowWhenMoving = true;
    std::optional<double> cursorAdditionStillOpacity = 1.0;
    std::optional<double> cursorAdditionMotionOpacity = 0.5;
    std::optional<double> cursorAdditionsDefaultOpacity = 1.0;
    std::optional<bool> cursorAdditionsUseMotionOpacity = true;
    std::optional<double> cursorAdditionsMotionOpacity = 0.2;
    std::optional<bool> hideItemsDuringTyping = true;
    std::optional<bool> cursorUseLegacyGlowBorder = false;
    // Stored as a number, unlike the other enumerations, which are stored as text.
    std::optional<OutlineThickness> cursorOutlineThickness = OutlineThickness::medium;
    std::optional<double> cursorOutlineGlow = 0;
    std::optional<bool> cursorApplyDropShadow = false;
    std::optional<bool> cursorApplyOutlineToIcons = false;
    std::optional<OutlineStyle> cursorOutlineStylePreset = OutlineStyle::solid;
    std::optional<bool> cursorOutlineUsesStrokeEngine = true;
    std::optional<ClockBackgroundStyle> cursorClockBackgroundStyle;
    std::optional<CodableColor> cursorClockBackgroundColor = CodableColor{0, 0, 0, 1};
    std::optional<bool> hideFromScreenshots = false;
    std::optional<bool> analyticsOptedIn = true;
    std::optional<bool> experimentalFeaturesOptedIn = false;
    // Starts absent, which remains distinct from an explicit false when stored.
    std::optional<bool> emailMarketingOptedIn;
    std::optional<QString> privacyConsentDate;
    std::optional<bool> cursorAppListIsAutomatic = true;
    Shortcut cursorAppListShortcut;
    // Absent and empty look alike to operator== and to the analytics text, but not in storage: an
    // absent list has no key, an empty one is written as an empty array.
    std::optional<QList<WatchedApp>> cursorAppList;
    std::optional<bool> cursorAppListActive = true;
    // With the side at bottom only the horizontal alignment counts, so these defaults stand for
    // 150 degrees; the vertical one matters for the leading and trailing sides.
    std::optional<PrimaryAdditionsLocation> cursorAppsPlacement = PrimaryAdditionsLocation::bottom;
    std::optional<PrimaryAdditionsHAlignment> cursorAppsHAlignment = PrimaryAdditionsHAlignment::trailing;
    std::optional<PrimaryAdditionsVAlignment> cursorAppsVAlignment = PrimaryAdditionsVAlignment::top;
    std::optional<double> cursorAppsHOffset = 0;
    std::optional<double> cursorAppsVOffset = 0;
    // Empty until normalizePlacement derives it from the side and alignment; from then on it
    // decides them.
    std::optional<double> cursorAppsPlacementAngle;
    // Kept within 0 to 60 by normalizePlacement, which fills in 4 when it is absent.
    std::optional<double> cursorAppsPlacementDistance;
    // Neither this offset nor the next is read or updated by normalizePlacement.
    std::optional<double> cursorAppsPlacementOffsetX;
    std::optional<double> cursorAppsPlacementOffsetY;
    std::optional<Orientation> cursorAppsOrientation = Orientation::horizontal;
    std::optional<StackOrder> cursorAppsStackOrder = StackOrder::oldestFirst;
    std::optional<double> cursorAppsIconSpacing = 4;
    std::optional<double> cursorAppsLineSpacing = 0;
    std::optional<bool> cursorAdditionShowClock = false;
    // Holds plain text despite its name, so decoding accepts any string here.
    std::optional<QString> clockFormatEnum = QStringLiteral("off");
    std::optional<CodableColor> clockColor;
    std::optional<CodableColor> clockGlowColor = CodableColor{1, 1, 1, 1};
    std::optional<QString> clockFontOptionRaw = QStringLiteral("system");
    std::optional<double> cursorSizeFactor = 1.0;
    std::optional<double> lastAppliedCursorSizeFactor;
    std::optional<double> cursorAppIconSizeOverride;
    std::optional<double> cursorClockSizeOverride;
    Shortcut centerCursorShortcut;
    Shortcut clearAppIconsShortcut;
    std::optional<bool> timerDetectionEnabled = true;
    std::optional<QString> timerVisualizationType = QStringLiteral("text");
    // Components run from 0 to 1. Dividing by 255.0 rather than 255 matters: 52 / 255.0 is about
    // 0.204, while the integer division would give 0.
    std::optional<CodableColor> timerColorRunning = CodableColor{52 / 255.0, 211 / 255.0, 153 / 255.0, 1};
    std::optional<CodableColor> timerColorWarning = CodableColor{251 / 255.0, 191 / 255.0, 36 / 255.0, 1};
    std::optional<CodableColor> timerColorCritical = CodableColor{239 / 255.0, 68 / 255.0, 68 / 255.0, 1};
    // Starts out the same as the critical colour, yet is stored and compared separately.
    std::optional<CodableColor> timerColorComplete = CodableColor{239 / 255.0, 68 / 255.0, 68 / 255.0, 1};
    std::optional<CodableColor> timerTextColorRunning = CodableColor{1, 1, 1, 1};
    std::optional<CodableColor> timerTextColorWarning = CodableColor{0, 0, 0, 1};
    std::optional<CodableColor> timerTextColorCritical = CodableColor{1, 1, 1, 1};
    std::optional<CodableColor> timerTextColorComplete = CodableColor{1, 1, 1, 1};
    std::optional<bool> timerCountUp = false;
    std::optional<QString> timerFontOptionRaw = QStringLiteral("system");
    std::optional<double> timerTextSize = 20;
    std::optional<double> timerArcThickness = 12;
    std::optional<double> timerLinearWidth = 200;
    std::optional<double> timerLinearHeight = 8;
    std::optional<QList<double>> timerPresets = QList<double>{60, 180, 300, 600, 1500};
    std::optional<bool> timerCompletionSoundEnabled = false;
    Shortcut setTimerShortcut;
    Shortcut clearCompletedTimerShortcut;
    std::optional<bool> hasCompletedOnboarding = false;
    // May be absent, but a value that is present must decode as a StoredInteger.
    std::optional<StoredInteger<std::int64_t>> lastOnboardingStep;
    std::optional<bool> shouldReopenOnboarding = true;

    // Keeps the side/alignment description and the angle/distance description of the placement in step.
    void normalizePlacement();
    // The direction that stands for the stored side and alignment.
    double anchorAngle() const;

    // Compares the fields that matter for reporting a change of settings; see Settings.cpp.
    bool operator==(const Settings& other) const;

    // The "prefs_updated" summary for usage analytics.
    std::pair<QString, QVariantMap> analyticsProperties() const;
};
