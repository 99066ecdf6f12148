/*
 * Keeps the overlay's timer list and the finishing sound in step with two sources, TimerCreator
 * and TimerPoller. An update from either one is queued, then the merged list is written to the
 * model and a notification is posted. The sound is played straight from the source's callback.
 */
#include "app/TimerWiring.h"

#include "overlay/ViewModel.h"
#include "platform/common/NotificationCenter.h"
#include "settings/NotificationNames.h"
#include "timers/TimerCreator.h"
#include "timers/TimerPoller.h"

namespace {
constexpr double pollInterval = 1.5;
}

TimerWiring::TimerWiring(TimerCreator& creator, TimerPoller& poller, ViewModel& model,
                         std::function<void()> playSound)
    : creator(creator)
    , poller(poller)
    , model(model)
    , playSound(std::move(playSound)) {}

// The sources live for the whole program; nothing of this wiring may be called after it has gone.
TimerWiring::~TimerWiring() {
    creator.onUpdate = nullptr;
    creator.onTimerFired = nullptr;
    poller.onUpdate = nullptr;
    poller.onTimerFired = nullptr;
}

void TimerWiring::later(std::function<void()> task) {
    // Qt drops calls still queued for the context object when it is destroyed, which is what makes
    // capturing this in the tasks sound.
    QMetaObject::invokeMethod(&context, std::move(task), Qt::QueuedConnection);
}

void TimerWiring::wire(bool detection, bool sound) {
    const auto show = [this](const TimerEntries& clockTimers) {
        model.setActiveTimers(clockTimers + creator.entries());
        NotificationCenter::defaultCenter().post(NotificationNames::timerContentDidChange);
    };
    creator.onUpdate = [this, detection, show](const TimerEntries&) {
        // The poller's timers are read when the queued task runs, so the list shown is the current
        // one and not that of the moment of the update.
        later([this, detection, show] { show(detection ? poller.latestTimers() : TimerEntries()); });
    };
    const auto finished = [this, sound](const TimerEntry&) {
        if (sound) playSound();
    };
    creator.onTimerFired = finished;
    poller.onTimerFired = finished;
    if (detection) {
        poller.onUpdate = [this, show](const TimerEntries& clockTimers) {
            // The list is captured by copy because the task runs after the callback, and the
            // reference it was given, have ended.
            later([show, clockTimers] { show(clockTimers); });
        };
        // Every stored change wires again; polling depends on nothing but detection being on.
        if (!poller.isPolling()) poller.startPolling(pollInterval);
    } else {
        poller.stopPolling();
        // Writes the list at once, without the Clock store's timers, instead of waiting for the
        // next update.
        model.setActiveTimers(creator.entries());
    }
}
