/*
 * Checks the conversion of percent to a level from 0 to 255.
 */
#include "kscore/lib/util/PercentToLevel.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
TEST(PercentToLevelTest, RoundsToTheNearestLevelAndHoldsToTheDmxRange)
{
    struct Case
    {
        long percent;
        int level;
    };
    // 39 % is 99.45 and gives 99; 50 % is 127.5 and gives 128. The LONG_MAX row would overflow if
    // multiplied before limiting.
    const Case cases[] = {
        {0, 0},     {1, 3},      {39, 99}, {50, 128}, {99, 252},       {100, 255},
        {101, 255}, {1000, 255}, {-1, 0},  {-100, 0}, {LONG_MAX, 255}, {LONG_MIN, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PercentToLevel(c.percent), c.level) << c.percent << " %";
}
} // namespace
