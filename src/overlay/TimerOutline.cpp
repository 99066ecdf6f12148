/*
 * Gathers the overlay's settings into the style that timer items take, with a glow reach of 3 for
 * the glow style and 0 otherwise.
 */
#include "overlay/TimerOutline.h"

double timerOutlineGlow(const OverlayState& state) {
    return state.outlineStyle == OutlineStyle::glow ? 3 : 0;
}

TimerStyle timerStyle(const OverlayState& state) {
    // Values are matched by position, so their order must follow TimerStyle.
    return {state.timerColorRunning,  state.timerColorWarning,   state.timerColorCritical,
            state.timerColorComplete, state.clockGlowColor,      state.outlineThickness,
            timerOutlineGlow(state),  state.useLegacyGlowBorder, false};
}
