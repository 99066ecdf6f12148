#pragma once

#include "settings/OverlayState.h"

// How the outline settings reach the timer items beside the pointer.
// The glow style draws a soft glow of this reach; the solid and off styles none.
double timerOutlineGlow(const OverlayState& state);
// Whether bars and the label of further timers get an outline at all: not with the style off.
bool timerOutlineApplied(const OverlayState& state);
