/*
 * Plays the pointer demonstration as a chain of timed steps on a private millisecond clock.
 * advanceTo drives it: it sets the clock to each due time, and step then enters the next phase,
 * which schedules the step after it. Tweens hold end points, a start and a duration, so the offset
 * and fade are worked out from the clock when read. Fades back wait in a queue of their own.
 */
#include "ui/CursorAnimation.h"

#include "ui/Motion.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double msPerSecond = 1000;
constexpr double upTravel = 205;
constexpr double upMargin = 20;
constexpr double upLeft = -140;

// Seconds the pointer rests at the start, and pauses after each move: the fade back and a little more.
constexpr double restSeconds = 1.5;
// 1.0 + 0.5 + 0.5 = 2 seconds: the fade back starts one second into the pause and ends at 1.5,
// before the next move.
constexpr double pauseSeconds =
    CursorAnimation::stillRevertDelay + CursorAnimation::opacityTransitionDuration + 0.5;
} // namespace

template <class T> T CursorAnimation::Tween<T>::at(double t) const {
    // A zero duration counts as finished, which also keeps the division below from dividing by
    // zero.
    if (duration <= 0 || t >= start + duration) return to;
    if (t <= start) return from;
    const double progress =
        QEasingCurve(Motion::previewPointerEasing).valueForProgress((t - start) / duration);
    return from + (to - from) * progress;
}

CursorAnimation::CursorAnimation(std::function<double()> previewHeight, QObject* parent)
    : QObject(parent)
    , previewHeight(std::move(previewHeight)) {}

QPointF CursorAnimation::cursorUpOffset(double previewHeight) {
    // Up is negative: a height of 300 gives -130, while 600 would give -280 and is held at -205.
    return {upLeft, -std::min(previewHeight / 2 - upMargin, upTravel)};
}

QPointF CursorAnimation::cursorAnimationOffset() const {
    return offsetTween.at(clock);
}

double CursorAnimation::movingFraction() const {
    return movingTween.at(clock);
}

void CursorAnimation::startCursorAnimation() {
    // The glide back that the stop sets up is replaced below by zero-length tweens, so a restart
    // jumps to the centre.
    stopCursorAnimation();
    phase = Phase::still;
    movingTween = {0, 0, clock, 0};
    offsetTween = {{0, 0}, {0, 0}, clock, 0};
    scheduleStep(restSeconds);
    emit changed();
}

void CursorAnimation::stopCursorAnimation() {
    phaseDue.reset();
    movingTween = {0, 0, clock, 0};
    phase = Phase::still;
    // The current offset is read before the tween is replaced, so the glide starts where the
    // pointer stands, even in mid-move.
    offsetTween = {cursorAnimationOffset(), {0, 0}, clock, returnDuration * msPerSecond};
    emit changed();
}

// Each step is due when the phase before it has run its seconds: a move its glide, a pause its wait.
void CursorAnimation::scheduleStep(double seconds) {
    phaseDue = clock + seconds * msPerSecond;
}

void CursorAnimation::step() {
    switch (phase) {
    case Phase::still:
    case Phase::pausedLeft:
        enterMovingPhase(Phase::movingUp, cursorUpOffset(previewHeight()), 1.8);
        break;
    case Phase::movingUp:
        enterPausedPhase(Phase::pausedUp);
        break;
    case Phase::pausedUp:
        enterMovingPhase(Phase::movingToRight, cursorRightOffset, 1.5);
        break;
    case Phase::movingToRight:
        enterPausedPhase(Phase::pausedRight);
        break;
    case Phase::pausedRight:
        enterMovingPhase(Phase::movingToLeft, cursorLeftOffset, 2.0);
        break;
    case Phase::movingToLeft:
        enterPausedPhase(Phase::pausedLeft);
        break;
    }
}

void CursorAnimation::setMovingState(bool moving, double seconds) {
    movingTween = {movingFraction(), moving ? 1.0 : 0.0, clock, seconds * msPerSecond};
}

void CursorAnimation::enterMovingPhase(Phase next, QPointF target, double seconds) {
    phase = next;
    setMovingState(true, opacityTransitionDuration);
    offsetTween = {cursorAnimationOffset(), target, clock, seconds * msPerSecond};
    scheduleStep(seconds);
}

// The fade back is not withdrawn by a stop: after a restart it finds the still opacity and changes nothing.
void CursorAnimation::enterPausedPhase(Phase next) {
    phase = next;
    // The delay is fixed and the clock never runs back, so appending keeps the queue in due order.
    revertsDue.push_back(clock + stillRevertDelay * msPerSecond);
    scheduleStep(pauseSeconds);
}

void CursorAnimation::advanceTo(double t) {
    // An infinite time would never end the loop, since each step schedules another.
    if (!std::isfinite(t) || t < clock) return;
    for (;;) {
        const bool revertFirst = !revertsDue.empty() && (!phaseDue || revertsDue.front() <= *phaseDue);
        const std::optional<double> due = revertFirst ? std::optional(revertsDue.front()) : phaseDue;
        if (!due || *due > t) break;
        // New tweens start at the clock, so it must stand at the due time, not at t: started at 0
        // and advanced to 2000, the first move begins at 1500 and is 500 ms into its 1800.
        clock = *due;
        if (revertFirst) {
            revertsDue.erase(revertsDue.begin());
            setMovingState(false, opacityTransitionDuration);
        } else {
            // Cleared before the call, because step sets the next due time.
            phaseDue.reset();
            step();
        }
    }
    clock = t;
    emit changed();
}

void CursorAnimation::finishTransitions() {
    offsetTween = {offsetTween.to, offsetTween.to, clock, 0};
    movingTween = {movingTween.to, movingTween.to, clock, 0};
    emit changed();
}

std::optional<double> CursorAnimation::nextChange() const {
    if (clock < offsetTween.start + offsetTween.duration || clock < movingTween.start + movingTween.duration)
        return clock;
    std::optional<double> next = phaseDue;
    if (!revertsDue.empty() && (!next || revertsDue.front() < *next)) next = revertsDue.front();
    return next;
}
