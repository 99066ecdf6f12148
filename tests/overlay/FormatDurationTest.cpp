/*
 * Checks the text of a duration: fractions are cut, not rounded, and negative or non-finite input
 * reads as zero.
 */
#include "overlay/FormatDuration.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(FormatDuration, MinutesBelowAnHourHoursAbove) {
    // 90061 is 25 * 3600 + 61, so hours run on past a day.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},
        {59.9, "0:59"},
        {61, "1:01"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {90061, "25:01:01"},
        {-0.5, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(formatDuration(seconds), text) << seconds;
}

} // namespace
