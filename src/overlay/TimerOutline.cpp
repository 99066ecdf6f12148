#include "overlay/TimerOutline.h"

double timerOutlineGlow(const OverlayState& state) {
    return state.outlineStyle == OutlineStyle::glow ? 3 : 0;
}
