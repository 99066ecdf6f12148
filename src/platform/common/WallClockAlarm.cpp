/*
 * Keeps one alarm on the wall clock and emits rang() when it is due. arm() stores the target and
 * sets the timerfd, or the plain timer where there is none; both end in expired(), which decides
 * whether to ring, wait on or ignore the wake-up. A target of -1 means that nothing is armed.
 */
#include "platform/common/WallClockAlarm.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

// A timerfd on the real-time clock with an absolute expiry follows suspend and clock changes, which a
// monotonic QTimer does not; a plain timer stands in where timerfd is unavailable.
WallClockAlarm::WallClockAlarm()
    : WallClockAlarm(true) {}

WallClockAlarm::WallClockAlarm(bool systemClock) {
    fallback.setSingleShot(true);
    fallback.setTimerType(Qt::PreciseTimer);
    connect(&fallback, &QTimer::timeout, this, &WallClockAlarm::expired);
    if (!systemClock) return;
    fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return;
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &WallClockAlarm::expired);
}

WallClockAlarm::~WallClockAlarm() {
    if (fd >= 0) ::close(fd);
}

qint64 WallClockAlarm::now() const {
    return QDateTime::currentMSecsSinceEpoch();
}

void WallClockAlarm::arm(qint64 msecsSinceEpoch) {
    target = msecsSinceEpoch;
    if (fd < 0) return armFallback();
    itimerspec spec = {};
    spec.it_value.tv_sec = static_cast<time_t>(msecsSinceEpoch / 1000);
    spec.it_value.tv_nsec = static_cast<long>(msecsSinceEpoch % 1000) * 1000000L;
    // An all-zero expiry would disarm the timerfd, so the epoch itself becomes one nanosecond,
    // long past, and rings at once.
    if (spec.it_value.tv_sec <= 0 && spec.it_value.tv_nsec <= 0) spec.it_value.tv_nsec = 1;
    if (::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0)
        armFallback();
}

void WallClockAlarm::cancel() {
    target = -1;
    fallback.stop();
    if (fd < 0) return;
    const itimerspec off = {};
    ::timerfd_settime(fd, 0, &off, nullptr);
}

void WallClockAlarm::armFallback() {
    // A past target gives 0, and the cap of a day keeps the value within int. A target 30 hours
    // away fires after 24, and expired() then arms the remaining 6.
    fallback.start(int(std::clamp<qint64>(target - now(), 0, 24 * 3600 * 1000)));
}

void WallClockAlarm::expired() {
    if (fd >= 0) {
        // ECANCELED: the clock was set, which rings too.
        std::uint64_t count = 0;
        if (::read(fd, &count, sizeof count) < 0 && errno == EAGAIN) return;
    }
    if (target < 0) return;
    if (fd < 0 && now() < target) return armFallback();
    // Cleared before the signal, so that a slot may call arm() without its new target being lost.
    target = -1;
    emit rang();
}
