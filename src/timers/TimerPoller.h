#pragma once

#include "timers/SerialQueue.h"
#include "timers/TimerEntry.h"
#include "timers/TimerState.h"
#include "timers/TimerStore.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Shows the Clock application's timers beside the pointer: reads its timer store on a background queue
// once per interval and hands each list to the main thread. Everything but the store runs on the main
// thread.
class TimerPoller {
public:
    static TimerPoller& shared();

    explicit TimerPoller(TimerStore::Clock clock = TimerStore::systemClock);
    ~TimerPoller();
    TimerPoller(const TimerPoller&) = delete;
    TimerPoller& operator=(const TimerPoller&) = delete;

    std::function<void(const TimerEntries&)> onUpdate;
    // A timer that went from running or paused to fired between two published polls.
    std::function<void(const TimerEntry&)> onTimerFired;

    const TimerEntries& latestTimers() const { return latest; }
    void startPolling(double intervalSeconds);
    void stopPolling();
    bool isPolling() const { return pollTimer != nullptr; }

    // Blocks until the poll queue has run everything queued so far; its publications are then waiting
    // on the main thread's event queue.
    void waitUntilIdle();

private:
    void queueTickPoll(std::uint64_t generation);
    void pollTimers(std::uint64_t generation);
    void publish(const TimerEntries& entries, std::uint64_t generation);
    void detectFiredTransitions(const TimerEntries& entries);
    void stopQueue();

    TimerEntries latest;
    std::unique_ptr<QTimer> pollTimer;
    QHash<QString, TimerState> previousTimerStates;
    // Set while a poll of the poll timer waits on the queue.
    std::atomic<bool> tickPollWaiting = false;
    // Counts starts and stops, so that a poll queued before a stop is known as late.
    std::uint64_t generation = 0;
    // Main-thread receiver of publications: they are dropped with it.
    QObject mainContext;
    // Only the poll queue touches the store and these: the list it last handed to the main thread.
    TimerStore store;
    TimerEntries lastPublished;
    std::optional<std::uint64_t> publishedGeneration;
    // Last, so that it is stopped first: no task runs once the poller is being torn down.
    SerialQueue pollQueue;
};
