#include "timers/TimerPoller.h"

#include "platform/common/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <climits>

namespace {

const Log& pollerLog() {
    static const Log log(QStringLiteral("com.orvalstead.quillmere"), QStringLiteral("TimerPoller"));
    return log;
}

// An interval that is not a positive number of seconds polls as often as a timer can fire.
std::chrono::milliseconds pollInterval(double seconds) {
    if (!(seconds > 0.001)) return std::chrono::milliseconds(1);
    if (seconds >= INT_MAX / 1000.0) return std::chrono::milliseconds(INT_MAX);
    return std::chrono::milliseconds(qRound(seconds * 1000));
}

} // namespace

TimerPoller& TimerPoller::shared() {
    // Lives until the process ends: its queue's thread must not be torn down by static destruction.
    static TimerPoller* const poller = [] {
        // Nor may a poll still run while the statics it logs and parses with are destroyed.
        qAddPostRoutine([] { shared().stopQueue(); });
        return new TimerPoller;
    }();
    return *poller;
}

TimerPoller::TimerPoller(TimerStore::Clock clock)
    : store(std::move(clock))
    , pollQueue(QStringLiteral("com.quillmere.timerPoller")) {}

TimerPoller::~TimerPoller() {
    stopQueue();
}

// A poll under way is told to end; one that does not within the queue's limit (a store on a file system
// that stopped answering) is let go rather than waited for, with the store it holds. Otherwise the store
// is closed here, its private copy removed with it.
void TimerPoller::stopQueue() {
    store.cancel();
    if (pollQueue.stop())
        store.closeTimerStore();
    else
        pollerLog().warning(QStringLiteral("The timer store was still being read at exit."));
}

void TimerPoller::startPolling(double intervalSeconds) {
    stopPolling();
    pollerLog().info(QString::asprintf("Starting timer poller with interval %fs", intervalSeconds));
    pollQueue.async([this] { store.openTimerStore(); });
    const std::uint64_t current = generation;
    pollTimer = std::make_unique<QTimer>();
    pollTimer->setInterval(pollInterval(intervalSeconds));
    QObject::connect(pollTimer.get(), &QTimer::timeout, pollTimer.get(),
                     [this, current] { queueTickPoll(current); });
    pollTimer->start();
    pollQueue.async([this, current] { pollTimers(current); });
}

void TimerPoller::stopPolling() {
    pollTimer.reset();
    ++generation;
    latest.clear();
    pollQueue.async([this] { store.closeTimerStore(); });
}

// A store slower than the interval would otherwise gather an ever longer line of polls.
void TimerPoller::queueTickPoll(std::uint64_t pollGeneration) {
    if (tickPollWaiting.exchange(true)) return;
    pollQueue.async([this, pollGeneration] {
        tickPollWaiting = false;
        pollTimers(pollGeneration);
    });
}

void TimerPoller::waitUntilIdle() {
    pollQueue.waitUntilIdle();
}

// On the poll queue. A poll that cannot read the store publishes nothing and changes nothing; nor does
// one that found what the last one published, so that a large store that stays as it is costs the main
// thread nothing at every poll.
void TimerPoller::pollTimers(std::uint64_t pollGeneration) {
    std::optional<TimerEntries> entries = store.readTimers();
    if (!entries) return;
    if (publishedGeneration == pollGeneration && lastPublished == *entries) return;
    publishedGeneration = pollGeneration;
    lastPublished = *entries;
    QMetaObject::invokeMethod(
        &mainContext, [this, list = std::move(*entries), pollGeneration] { publish(list, pollGeneration); },
        Qt::QueuedConnection);
}

// A poll queued before polling stopped would put the store's timers back while detection is off, and its
// fired timers would be taken as seen: it is dropped whole, states included.
void TimerPoller::publish(const TimerEntries& entries, std::uint64_t pollGeneration) {
    if (pollGeneration != generation) return;
    detectFiredTransitions(entries);
    if (pollGeneration != generation) return;
    latest = entries;
    if (onUpdate) onUpdate(entries);
}

void TimerPoller::detectFiredTransitions(const TimerEntries& entries) {
    QHash<QString, TimerState> states;
    for (const TimerEntry& entry : entries) {
        const auto previous = previousTimerStates.constFind(entry.id);
        const bool wasCounting = previous != previousTimerStates.cend() &&
                                 (*previous == TimerState::running || *previous == TimerState::paused);
        if (entry.state == TimerState::fired && wasCounting && onTimerFired) onTimerFired(entry);
        states.insert(entry.id, entry.state);
    }
    previousTimerStates = std::move(states);
}
