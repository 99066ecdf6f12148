/*
 * Compares overlay states and derives from them what is laid out: the applications in display
 * order and the two stacks. Nothing here changes the state, so the stored order of the
 * applications stays as it was whichever way they are shown.
 */
#include "settings/OverlayState.h"

#include <algorithm>

namespace {
// Holds references into s, so the result must not outlive it. A new field of OverlayState has to
// be added here, or a change to it alone leaves two states equal. The applications are left out
// because they are compared by sameApps().
auto comparable(const OverlayState& s) {
    return std::tie(
        s.topLevelStackIsHorizontal, s.topLevelHStackAlignment, s.topLevelVStackAlignment,
        s.clockFirstInStack, s.clockFormat, s.clockString, s.clockColor, s.clockGlowColor, s.clockFontOption,
        s.useLegacyGlowBorder, s.outlineThickness, s.applyOutlineToIcons, s.outlineStyle,
        s.clockBackgroundStyle, s.clockBackgroundColor, s.iconSize, s.clockSize, s.iconsAreHorizontal,
        s.iconsAreReversed, s.radialTimerCenterInContent, s.iconHStackAlignment, s.iconVStackAlignment,
        s.iconSpacing, s.lineSpacing, s.timerEnabled, s.timerVisualization, s.timerColorRunning,
        s.timerColorWarning, s.timerColorCritical, s.timerColorComplete, s.timerTextColorRunning,
        s.timerTextColorWarning, s.timerTextColorCritical, s.timerTextColorComplete, s.timerCountUp,
        s.timerFontOption, s.timerTextSize, s.timerArcThickness, s.timerLinearWidth, s.timerLinearHeight);
}

bool sameApps(const QList<WatchedApp>& a, const QList<WatchedApp>& b) {
    // With both ends given, lists of different length are unequal. Order counts too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const WatchedApp& x, const WatchedApp& y) { return x.id == y.id; });
}
} // namespace

QList<WatchedApp> OverlayState::displayedApps() const {
    if (!iconsAreReversed) return activeApps;
    QList<WatchedApp> reversed(activeApps.rbegin(), activeApps.rend());
    return reversed;
}

StackLayout OverlayState::topLevelLayout() const {
    // The index is read according to the direction, so the two must be chosen together. The
    // default state gives a column with alignment 0, leading, and spacing 2. Both stacks share
    // iconSpacing.
    return topLevelStackIsHorizontal ? StackLayout{true, int(topLevelHStackAlignment), iconSpacing}
                                     : StackLayout{false, int(topLevelVStackAlignment), iconSpacing};
}

StackLayout OverlayState::iconLayout() const {
    return iconsAreHorizontal ? StackLayout{true, int(iconHStackAlignment), iconSpacing}
                              : StackLayout{false, int(iconVStackAlignment), iconSpacing};
}

bool OverlayState::operator==(const OverlayState& other) const {
    return comparable(*this) == comparable(other) && sameApps(activeApps, other.activeApps);
}
