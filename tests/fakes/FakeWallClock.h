#pragma once

#include "platform/common/WallClockAlarm.h"

// A wall clock that stands still until the test moves it; moving past the armed moment rings.
class FakeWallClock : public WallClockAlarm {
public:
    explicit FakeWallClock(qint64 start)
        : WallClockAlarm(false)
        , moment(start) {}

    qint64 now() const override { return moment; }
    void arm(qint64 msecsSinceEpoch) override { target = msecsSinceEpoch; }
    void cancel() override { target = -1; }

    // Moves the clock to t, ringing at each armed moment on the way (as a running clock would).
    void advanceTo(qint64 t) {
        while (target >= 0 && target <= t) {
            moment = target;
            target = -1;
            emit rang();
        }
        moment = t;
    }
    // Jumps to t, as a machine waking from sleep: an alarm that passed meanwhile rings once.
    void sleepUntil(qint64 t) {
        moment = t;
        if (target < 0 || target > t) return;
        target = -1;
        emit rang();
    }
    // Sets the clock, as a user or a time service would; an armed alarm rings at once.
    void set(qint64 t) {
        moment = t;
        if (target < 0) return;
        target = -1;
        emit rang();
    }

private:
    qint64 moment;
};
