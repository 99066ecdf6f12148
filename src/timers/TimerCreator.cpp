#include "timers/TimerCreator.h"

#include "platform/common/RunOnMain.h"

#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <algorithm>

TimerCreator::TimerCreator(Clock clock, std::chrono::milliseconds tickInterval)
    : now(std::move(clock)) {
    tickTimer.setInterval(tickInterval);
    connect(&tickTimer, &QTimer::timeout, this, &TimerCreator::tick);
}

TimerCreator& TimerCreator::shared() {
    // Never destroyed: the process ends with it, and no QTimer outlives the event loop at exit.
    static auto* creator = new TimerCreator;
    return *creator;
}

QString TimerCreator::createTimer(std::optional<QString> title, double duration) {
    const QString id =
        QStringLiteral("quillmere-timer-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    nativeTimers.append({id, std::move(title), duration, now(), TimerState::running});
    // A running tick timer keeps its phase: the new timer is first looked at on its next tick.
    if (!tickTimer.isActive()) tickTimer.start();
    publishUpdate();
    return id;
}

void TimerCreator::removeTimer(const QString& id) {
    nativeTimers.removeIf([&id](const NativeTimer& timer) { return timer.id == id; });
    stopTickingWhenEmpty();
    publishUpdate();
}

void TimerCreator::cancelAllTimers() {
    nativeTimers.clear();
    tickTimer.stop();
    publishUpdate();
}

void TimerCreator::restartTimer(std::optional<QString> id, double duration) {
    if (id) removeTimer(*id);
    createTimer(std::nullopt, duration);
}

void TimerCreator::clearCompleted() {
    nativeTimers.removeIf([](const NativeTimer& timer) { return timer.state == TimerState::fired; });
    stopTickingWhenEmpty();
    publishUpdate();
}

TimerEntries TimerCreator::entries() const {
    TimerEntries list;
    list.reserve(nativeTimers.size());
    for (const NativeTimer& timer : nativeTimers)
        list.append(entry(timer));
    return list;
}

bool TimerCreator::hasActiveTimers() const {
    return anyTimerIn(TimerState::running) || anyTimerIn(TimerState::paused);
}

bool TimerCreator::hasCompletedTimers() const {
    return anyTimerIn(TimerState::fired);
}

void TimerCreator::tick() {
    // By id rather than index: a fired callback that removes timers must not make the pass skip one, and
    // timers it adds wait for the next tick.
    QStringList pass;
    for (const NativeTimer& timer : std::as_const(nativeTimers))
        pass.append(timer.id);
    for (const QString& id : std::as_const(pass))
        fireIfDue(id);
    publishUpdate();
    if (!anyTimerIn(TimerState::running)) tickTimer.stop();
}

void TimerCreator::fireIfDue(const QString& id) {
    const auto timer = std::ranges::find(nativeTimers, id, &NativeTimer::id);
    if (timer == nativeTimers.end() || timer->state != TimerState::running) return;
    if (!(elapsedSeconds(*timer) >= timer->totalDuration)) return;
    timer->state = TimerState::fired;
    if (onTimerFired) onTimerFired(entry(*timer));
}

void TimerCreator::publishUpdate() {
    const TimerEntries list = entries();
    // Queued even on the main thread, so listeners never run inside a change of the list.
    runOnMain([creator = QPointer<TimerCreator>(this), list] {
        if (creator && creator->onUpdate) creator->onUpdate(list);
    });
}

TimerEntry TimerCreator::entry(const NativeTimer& timer) const {
    double remaining = 0;
    if (timer.state != TimerState::fired) {
        const double left = timer.totalDuration - elapsedSeconds(timer);
        if (left >= 0) remaining = left;
    }
    return {timer.id, 0, timer.title, timer.totalDuration, remaining, timer.state, true};
}

double TimerCreator::elapsedSeconds(const NativeTimer& timer) const {
    return static_cast<double>(timer.startDate.msecsTo(now())) / 1000.0;
}

bool TimerCreator::anyTimerIn(TimerState state) const {
    return std::ranges::any_of(nativeTimers,
                               [state](const NativeTimer& timer) { return timer.state == state; });
}

void TimerCreator::stopTickingWhenEmpty() {
    if (nativeTimers.isEmpty()) tickTimer.stop();
}
