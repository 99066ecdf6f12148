#include "platform/common/WallClockAlarm.h"

#include "common/EventLoopWait.h"

#include <gtest/gtest.h>

// The real alarm rings once the wall clock has reached its moment, not before, and only once.
TEST(WallClockAlarm, RingsOnceAtItsMoment) {
    WallClockAlarm alarm;
    int rings = 0;
    qint64 rangAt = 0;
    QObject::connect(&alarm, &WallClockAlarm::rang, [&] {
        ++rings;
        rangAt = alarm.now();
    });
    const qint64 target = alarm.now() + 40;
    alarm.arm(target);
    EXPECT_TRUE(alarm.armed());
    ASSERT_TRUE(waitUntil([&] { return rings > 0; }, 5000));
    EXPECT_GE(rangAt, target);
    EXPECT_FALSE(alarm.armed());

    alarm.arm(alarm.now() + 20);
    alarm.cancel();
    alarm.arm(alarm.now() + 30); // re-arming replaces the earlier moment
    ASSERT_TRUE(waitUntil([&] { return rings > 1; }, 5000));
    EXPECT_EQ(rings, 2);
}
