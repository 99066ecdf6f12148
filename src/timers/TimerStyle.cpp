/*
 * Passes the style's four level colours to TimerDrawing to get the one for an entry, and packs its
 * glow, outline and shadow settings into a TimerBorder.
 */
#include "timers/TimerStyle.h"

#include "timers/TimerDrawing.h"

QColor TimerStyle::levelColor(const TimerEntry& entry) const {
    return TimerDrawing::levelColor(entry, colorRunning, colorWarning, colorCritical, colorComplete);
}

TimerBorder TimerStyle::border(bool applyOutline) const {
    // The older glow border's line width for timers.
    constexpr qint64 legacyLineWidth = 2;
    return {glowColor,       outlineThickness, outlineGlow,    useLegacyGlow,
            legacyLineWidth, applyOutline,     applyDropShadow};
}
