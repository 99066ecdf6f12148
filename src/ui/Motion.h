#pragma once

#include <QEasingCurve>

// How long each animation of the program takes and how it eases, in one place. Every animation runs
// through TimeScale, so a test that sets the scale to 0 sees each one finished as soon as it starts.
namespace Motion {

struct Timing {
    int milliseconds;
    QEasingCurve::Type easing;
};

// First-time setup: the step views slide and fade, and the window follows the step's height.
inline constexpr Timing setupStepChange{300, QEasingCurve::InOutQuad};
inline constexpr Timing setupHeightChange{300, QEasingCurve::InOutQuad};
// The settings window takes the width of the pane chosen.
inline constexpr Timing settingsPaneResize{200, QEasingCurve::InOutQuad};
// The previews of the panes and of setup: the dot grid uncovers itself from the leading edge, and the
// sample icons change places when the stacking order changes.
inline constexpr Timing previewDotGridReveal{1400, QEasingCurve::OutQuad};
inline constexpr Timing previewStackOrder{250, QEasingCurve::InOutQuad};
// The drag preview's demonstration: the sample pointer's moves and the items' fades ease in and out; their
// lengths are the demonstration's own.
inline constexpr QEasingCurve::Type previewPointerEasing = QEasingCurve::InOutQuad;
// The items beside the pointer: between their still and moving opacity, out of the way of typing and back,
// and back when hiding while typing is switched off.
inline constexpr Timing pointerItemsMotionFade{500, QEasingCurve::Linear};
inline constexpr Timing pointerItemsTypingFade{150, QEasingCurve::Linear};
inline constexpr Timing pointerItemsTypingSwitchedOff{300, QEasingCurve::Linear};

} // namespace Motion

// The waits of the launch, counted from the moment it has finished: not animations, so the time scale
// leaves them alone.
namespace LaunchDelay {
// Then the notification watch starts, or the permissions popover is asked for.
inline constexpr int notificationWatchMs = 2000;
// The popover comes this much later again (2.5 s after the launch).
inline constexpr int permissionsPopoverMs = 500;
// A trusted launch then goes on: first-time setup or the items.
inline constexpr int resumeMs = 1000;
// Setup opens this much later again (2.5 s after the launch).
inline constexpr int setupMs = 1500;
} // namespace LaunchDelay
