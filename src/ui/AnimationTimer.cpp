/*
 * Holds one callback in action and runs it when the pause animation finishes.
 */
#include "ui/AnimationTimer.h"

#include "ui/TimeScale.h"

AnimationTimer::AnimationTimer(QObject* parent)
    : QObject(parent) {
    connect(&pause, &QAbstractAnimation::finished, this, [this] {
        // The action may start this timer again.
        const std::function<void()> fired = std::move(action);
        // A moved-from function has no specified value, so it is emptied before the call, which
        // may store a new one.
        action = nullptr;
        if (fired) fired();
    });
}

void AnimationTimer::start(int milliseconds, std::function<void()> fired) {
    stop();
    // Stored before pause.start(), because a pause of no length can finish inside that call.
    action = std::move(fired);
    pause.setDuration(TimeScale::milliseconds(Motion::Timing{milliseconds, QEasingCurve::Linear}));
    pause.start();
}

void AnimationTimer::stop() {
    action = nullptr;
    pause.stop();
}
