/*
 * Checks how a timer's state and share of time left map to an urgency level, and when two entries
 * count as equal.
 */
#include "timers/TimerEntry.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct UrgencyCase {
    TimerState state;
    double total;
    double remaining;
    int level;
};

TEST(TimerEntry, UrgencyLevelFollowsTheShareOfTimeLeft) {
    // A bound belongs to the more urgent level: 150 of 600 (0.25) gives 1, 60 of 600 (0.1) gives
    // 2. A total of zero, less or NaN gives 2 while running, a NaN remainder gives 0, and fired or
    // dismissed timers give 3 whatever the numbers.
    const UrgencyCase cases[] = {
        {TimerState::running, 600, 300, 0}, {TimerState::running, 600, 150, 1},
        {TimerState::running, 600, 100, 1}, {TimerState::running, 600, 60, 2},
        {TimerState::running, 600, 0, 2},   {TimerState::running, 600, 900, 0},
        {TimerState::running, 600, 600, 0}, {TimerState::running, 600, -5, 2},
        {TimerState::running, 0, 10, 2},    {TimerState::running, -1, 10, 2},
        {TimerState::fired, 0, 10, 3},      {TimerState::dismissed, -1, 0, 3},
        {TimerState::running, 600, nan, 0}, {TimerState::running, nan, 10, 2},
        {TimerState::fired, 600, 500, 3},   {TimerState::paused, 600, 30, 2},
        {TimerState::paused, 600, 400, 0},
    };
    for (const UrgencyCase& c : cases) {
        TimerEntry entry{.totalDuration = c.total, .remainingSeconds = c.remaining, .state = c.state};
        EXPECT_EQ(entry.urgencyLevel(), c.level) << c.total << " / " << c.remaining;
    }
}

TEST(TimerEntry, EqualityComparesEveryField) {
    const TimerEntry entry{.id = "a", .title = QString(), .totalDuration = 60, .remainingSeconds = 30};
    TimerEntry native = entry;
    native.isNative = true;
    // An empty title is not the same as no title.
    TimerEntry untitled = entry;
    untitled.title.reset();
    // NaN does not equal itself, so this entry differs even from itself.
    TimerEntry holdsNaN = entry;
    holdsNaN.remainingSeconds = nan;
    EXPECT_EQ(entry, TimerEntry(entry));
    EXPECT_NE(entry, native);
    EXPECT_NE(entry, untitled);
    EXPECT_NE(holdsNaN, holdsNaN);
}

} // namespace
