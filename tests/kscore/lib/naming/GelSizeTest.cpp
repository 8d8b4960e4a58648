#include "kscore/lib/naming/GelSize.h"

#include <gtest/gtest.h>

namespace {
TEST(GelSize, ParsesTwoNumbersAroundTheUnderscore)
{
    struct Case
    {
        const char *text;
        DWORD value;
    };
    const Case cases[] = {
        {"10_20", (10u << 16) | 20},
        {"20_10", (20u << 16) | 10},
        {"", 0},
        {"NA", 0},
        {"1020", 0},
        {"_5", 5},
        {"7_", 7u << 16},
        {"70000_1", (70000u & 0xFFFF) << 16 | 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GelSize(ORX::String(c.text)).value, c.value) << "text \"" << c.text << "\"";
}

TEST(GelSize, TextPutsTheLargerDimensionFirst)
{
    EXPECT_EQ(GelSize(ORX::String("10_20")).Text(), "20_10");
    EXPECT_EQ(GelSize(ORX::String("20_10")).Text(), "20_10");
    EXPECT_EQ(GelSize(0).Text(), "NA");
    EXPECT_EQ(GelSize(7u << 16).Text(), "7_0");
}
} // namespace
