#pragma once

#include "settings/OverlayState.h"
#include "timers/TimerStyle.h"

// How the outline settings reach the timer items beside the pointer: the glow style draws a soft glow
// of this reach; the solid and off styles none, and both keep the outline of the chosen thickness.
double timerOutlineGlow(const OverlayState& state);
// The timer colours and the clock's glow colour and outline, as every timer item beside the pointer
// takes them.
TimerStyle timerStyle(const OverlayState& state);
