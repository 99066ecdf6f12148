/*
 * Settles where the items sit around the pointer, decides whether two records count as equal, and
 * sums one record up for usage analytics. The equality operator spreads its work over five group
 * functions, which compare fields through agree overloads picked by type. Placement goes through
 * the free functions of Placement.h, and a stored angle rules over the side and alignments. Only
 * normalizePlacement changes a record; the other functions just read.
 */
#include "settings/Settings.h"

#include "settings/KeySymbols.h"
#include "settings/Placement.h"

#include <algorithm>
#include <cmath>

// Once an angle is stored, changing only the side or an alignment is undone by the next call,
// unless the angle is cleared as well.
void Settings::normalizePlacement() {
    if (!cursorAppsPlacementAngle) {
        // The default record, bottom with trailing, gets 150 here; its side and alignments stay as
        // they are.
        cursorAppsPlacementAngle = anchorAngle();
    } else {
        // An angle of -30 wraps to 330, which lies in the sector for top and leading. The angle
        // itself is kept exact while the side and alignments snap to a 30 degree sector, so 20 and
        // 40 both give top and trailing.
        const double angle = wrapAngle(*cursorAppsPlacementAngle);
        const PlacementAnchors anchors = placementAnchors(angle);
        cursorAppsPlacementAngle = angle;
        cursorAppsPlacement = anchors.side;
        cursorAppsHAlignment = anchors.horizontal;
        cursorAppsVAlignment = anchors.vertical;
    }
    // A distance that is not a number would survive the bounds, so it counts as absent.
    double distance = cursorAppsPlacementDistance.value_or(defaultPlacementDistance);
    if (std::isnan(distance)) distance = defaultPlacementDistance;
    // An absent distance ends up as 4, 75 as 60 and -5 as 0.
    cursorAppsPlacementDistance =
        std::clamp(distance, placementDistanceRange.lower, placementDistanceRange.upper);
}

double Settings::anchorAngle() const {
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments. The result is 180 when the side, or the one alignment that applies to
    // that side, is absent.
    return ::anchorAngle(cursorAppsPlacement, cursorAppsHAlignment, cursorAppsVAlignment);
}

namespace {

bool agree(double a, double b) {
    return a == b;
}
bool agree(bool a, bool b) {
    return a == b;
}
// StoredInteger fields such as mouseMoveTolerance arrive here by conversion, this being a closer
// match than the bool or double overload.
bool agree(std::int64_t a, std::int64_t b) {
    return a == b;
}
bool agree(const QString& a, const QString& b) {
    return a == b;
}
bool agree(const CGSKeyboardShortcutDefinition& a, const CGSKeyboardShortcutDefinition& b) {
    return a == b;
}
// Colours are compared by their descriptions, so a difference that the text does not show does not
// count.
bool agree(const CodableColor& a, const CodableColor& b) {
    return a.description() == b.description();
}
template <class E>
requires std::is_enum_v<E>
bool agree(E a, E b) {
    return a == b;
}
// Two absent values agree, but an absent one never agrees with a present one, not even with false
// or 0. The overloads for built-in types must stand above this template, because its inner call
// finds only those declared before it.
template <class T> bool agree(const std::optional<T>& a, const std::optional<T>& b) {
    if (!a || !b) return !a && !b;
    return agree(*a, *b);
}

// Only the length of the app list is compared: swapping one app for another leaves two records
// equal, and an absent list counts the same as an empty one.
qsizetype appCount(const std::optional<QList<WatchedApp>>& apps) {
    return apps ? apps->size() : 0;
}

// The lowest and highest pulse percentages take no part.
bool spotlightAgrees(const Settings& a, const Settings& b) {
    return agree(a.dismissWithMouseClick, b.dismissWithMouseClick) &&
           agree(a.dismissWithMouseMove, b.dismissWithMouseMove) &&
           agree(a.mouseMoveTolerance, b.mouseMoveTolerance) &&
           agree(a.spotlightEffectShortcut, b.spotlightEffectShortcut) &&
           agree(a.moveSpotlightWithCursor, b.moveSpotlightWithCursor) &&
           agree(a.spotlightDiameter, b.spotlightDiameter) &&
           agree(a.spotlightBorderWidth, b.spotlightBorderWidth) &&
           agree(a.spotlightPulseSeconds, b.spotlightPulseSeconds) &&
           agree(a.spotlightPhase1ScalePercent, b.spotlightPhase1ScalePercent) &&
           agree(a.spotlightPhase1Seconds, b.spotlightPhase1Seconds) &&
           agree(a.spotlightBlurAmount, b.spotlightBlurAmount);
}

bool visibilityAgrees(const Settings& a, const Settings& b) {
    return agree(a.cursorAdditionShowWhenStill, b.cursorAdditionShowWhenStill) &&
           agree(a.cursorAdditionShowWhenMoving, b.cursorAdditionShowWhenMoving) &&
           agree(a.cursorAdditionStillOpacity, b.cursorAdditionStillOpacity) &&
           agree(a.cursorAdditionMotionOpacity, b.cursorAdditionMotionOpacity) &&
           agree(a.cursorAdditionsDefaultOpacity, b.cursorAdditionsDefaultOpacity) &&
           agree(a.cursorAdditionsUseMotionOpacity, b.cursorAdditionsUseMotionOpacity) &&
           agree(a.cursorAdditionsMotionOpacity, b.cursorAdditionsMotionOpacity) &&
           agree(a.hideItemsDuringTyping, b.hideItemsDuringTyping) &&
           agree(a.cursorUseLegacyGlowBorder, b.cursorUseLegacyGlowBorder);
}

// The angle and distance take part, so a record can differ from its own copy once
// normalizePlacement has filled them in on one side: compare records that are both normalized or
// both not. The stored offsets and cursorAppListActive are left out.
bool appsAndLayoutAgree(const Settings& a, const Settings& b) {
    return agree(a.cursorAppListIsAutomatic, b.cursorAppListIsAutomatic) &&
           agree(a.cursorAppListShortcut, b.cursorAppListShortcut) &&
           appCount(a.cursorAppList) == appCount(b.cursorAppList) &&
           agree(a.cursorAppsPlacement, b.cursorAppsPlacement) &&
           agree(a.cursorAppsHAlignment, b.cursorAppsHAlignment) &&
           agree(a.cursorAppsVAlignment, b.cursorAppsVAlignment) &&
           agree(a.cursorAppsOrientation, b.cursorAppsOrientation) &&
           agree(a.cursorAppsStackOrder, b.cursorAppsStackOrder) &&
           agree(a.cursorAppsPlacementAngle, b.cursorAppsPlacementAngle) &&
           agree(a.cursorAppsPlacementDistance, b.cursorAppsPlacementDistance) &&
           agree(a.cursorAppsIconSpacing, b.cursorAppsIconSpacing) &&
           agree(a.cursorAppsLineSpacing, b.cursorAppsLineSpacing);
}

// The shortcut for centring the cursor is checked here too, although it is no clock setting.
bool clockAgrees(const Settings& a, const Settings& b) {
    return agree(a.cursorAdditionShowClock, b.cursorAdditionShowClock) &&
           agree(a.clockFormatEnum, b.clockFormatEnum) && agree(a.clockColor, b.clockColor) &&
           agree(a.clockGlowColor, b.clockGlowColor) && agree(a.clockFontOptionRaw, b.clockFontOptionRaw) &&
           agree(a.centerCursorShortcut, b.centerCursorShortcut);
}

// Text colours, bar and arc sizes, presets, the completion sound and the timer shortcuts take no
// part.
bool timersAndPrivacyAgree(const Settings& a, const Settings& b) {
    return agree(a.timerDetectionEnabled, b.timerDetectionEnabled) &&
           agree(a.timerVisualizationType, b.timerVisualizationType) &&
           agree(a.timerColorRunning, b.timerColorRunning) &&
           agree(a.timerColorWarning, b.timerColorWarning) &&
           agree(a.timerColorCritical, b.timerColorCritical) &&
           agree(a.timerColorComplete, b.timerColorComplete) && agree(a.timerCountUp, b.timerCountUp) &&
           agree(a.timerFontOptionRaw, b.timerFontOptionRaw) && agree(a.timerTextSize, b.timerTextSize) &&
           agree(a.hideFromScreenshots, b.hideFromScreenshots) &&
           agree(a.analyticsOptedIn, b.analyticsOptedIn) &&
           agree(a.experimentalFeaturesOptedIn, b.experimentalFeaturesOptedIn);
}

// Gives the modifiers, a space and the key name; the space is there even when the modifier text is
// empty.
QString shortcutText(const Settings::Shortcut& shortcut) {
    if (!shortcut) return QStringLiteral("not set");
    return modifierFlagsDisplayString(shortcut->modifierFlags) + QLatin1Char(' ') +
           keyCodeDisplayName(shortcut->keyCode);
}

QString appListText(const std::optional<QList<WatchedApp>>& apps) {
    QStringList names;
    // An absent list is walked as an empty one and gives empty text. Each name is copied because
    // remove edits in place, and it takes out ".app" wherever it occurs: "One.app" and "Two.app"
    // give "One,Two".
    for (const WatchedApp& app : apps.value_or(QList<WatchedApp>{}))
        names << QString(app.displayName).remove(QStringLiteral(".app"));
    return names.join(QLatin1Char(','));
}

} // namespace

// Only the fields a person changes in the settings window take part; unlisted ones never make two
// records differ, and a real number that is not a number agrees with nothing.
bool Settings::operator==(const Settings& other) const {
    return spotlightAgrees(*this, other) && visibilityAgrees(*this, other) &&
           appsAndLayoutAgree(*this, other) && clockAgrees(*this, other) &&
           timersAndPrivacyAgree(*this, other);
}

// The fallbacks describe an absent value and are not the defaults of the record: a fresh record
// reports a motion opacity of 0.2, one without the value reports 1.0. The result does not depend
// on analyticsOptedIn.
std::pair<QString, QVariantMap> Settings::analyticsProperties() const {
    QVariantMap properties;
    properties["pref_dismiss_mouse_click"] = dismissWithMouseClick.value_or(false);
    properties["pref_dismiss_mouse_move"] = dismissWithMouseMove.value_or(false);
    // The cast turns the StoredInteger into a plain integer that QVariant can hold.
    properties["pref_mouse_move_tolerance"] = qint64(mouseMoveTolerance);
    properties["prefs_cursor_default_opacity"] = cursorAdditionsDefaultOpacity.value_or(1.0);
    properties["prefs_cursor_use_motion_opacity"] = cursorAdditionsUseMotionOpacity.value_or(true);
    properties["prefs_cursor_motion_opacity"] = cursorAdditionsMotionOpacity.value_or(1.0);
    properties["prefs_cursor_apps_shortcut"] = shortcutText(cursorAppListShortcut);
    properties["prefs_cursor_apps_list"] = appListText(cursorAppList);
    properties["prefs_cursor_apps_placement"] =
        rawValue(cursorAppsPlacement.value_or(PrimaryAdditionsLocation::bottom));
    properties["prefs_cursor_apps_h_alignment"] =
        rawValue(cursorAppsHAlignment.value_or(PrimaryAdditionsHAlignment::center));
    properties["prefs_cursor_apps_v_alignment"] =
        rawValue(cursorAppsVAlignment.value_or(PrimaryAdditionsVAlignment::middle));
    properties["prefs_cursor_apps_orientation"] =
        rawValue(cursorAppsOrientation.value_or(Orientation::horizontal));
    properties["prefs_cursor_apps_icon_spacing"] = cursorAppsIconSpacing.value_or(0.0);
    properties["prefs_cursor_apps_clock_format"] = clockFormatEnum.value_or(QStringLiteral("not set"));
    properties["prefs_cursor_apps_clock_color"] =
        clockColor ? clockColor->description() : QStringLiteral("not set");
    properties["prefs_center_cursor_shortcut"] = shortcutText(centerCursorShortcut);
    // Here 0 marks an absent factor, which keeps it apart from the default of 1.
    properties["accessibility_cursor_size"] = cursorSizeFactor.value_or(0.0);
    return {QStringLiteral("prefs_updated"), properties};
}
