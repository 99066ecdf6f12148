/*
 * Pins the text a fraction gets as a whole percentage, at ordinary values and at ones an int
 * cannot hold.
 */
#include "ui/PercentText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(PercentText, RoundsAsPrintfAndKeepsRunawayValuesReadable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.625 is exact in binary, so 62.5 is a true tie and goes to the even 62. The infinities and
    // 1e300 stop at 2147483647 with their sign, and NaN becomes 0.
    const std::pair<double, const char*> cases[] = {{1.0, "100%"},
                                                    {0.4, "40%"},
                                                    {0.35, "35%"},
                                                    {2.0, "200%"},
                                                    {0.625, "62%"},
                                                    {nan, "0%"},
                                                    {INFINITY, "2147483647%"},
                                                    {-INFINITY, "-2147483647%"},
                                                    {1e300, "2147483647%"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(PercentText::rounded(value), text) << value;
}
