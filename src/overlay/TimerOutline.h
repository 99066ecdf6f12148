#pragma once

#include "settings/OverlayState.h"

// How the outline settings reach the timer items beside the pointer: the glow style draws a soft glow
// of this reach; the solid and off styles none, and both keep the outline of the chosen thickness.
double timerOutlineGlow(const OverlayState& state);
