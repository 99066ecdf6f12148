/*
 * Keeps ring layers as long as the view compares equal; the first call always makes them.
 */
#include "timers/RadialTimerPicture.h"

#include "timers/TimerDrawing.h"

QList<RadialTimerPicture::Ring>& RadialTimerPicture::ringsFor(const RadialTimerView& view) {
    if (drawnView != view) {
        drawnView = view;
        rings = QList<Ring>(std::min(view.timers.size(), TimerDrawing::maxTimers));
    }
    return rings;
}
