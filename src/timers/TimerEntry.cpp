/*
 * Grades urgency by state first, then by share left.
 */
#include "timers/TimerEntry.h"

#include <cmath>

int TimerEntry::urgencyLevel() const {
    if (state == TimerState::fired || state == TimerState::dismissed) return 3;
    if (!(totalDuration > 0)) return 2;
    const double share = remainingSeconds / totalDuration;
    if (share >= 1 || std::isnan(share)) return 0;
    // Of 60 seconds, 6 left is critical, 15 a warning.
    if (share < 0 || share <= 0.1) return 2;
    if (share <= 0.25) return 1;
    return 0;
}
