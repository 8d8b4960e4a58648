/*
 * Checks how a gel size is read from text and written back. The number before the underscore goes
 * into the high word of one DWORD and the number after it into the low word, so each has sixteen
 * bits.
 */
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
        {"65535_65535", 0xFFFFFFFF},
    };
    for (const Case &c : cases)
    {
        const std::optional<GelSize> read = GelSize::FromText(ORX::String(c.text));
        ASSERT_TRUE(read) << "text \"" << c.text << "\"";
        EXPECT_EQ(read->value, c.value) << "text \"" << c.text << "\"";
    }
}

TEST(GelSize, ADimensionThatDoesNotFitSixteenBitsIsRefusedNotCut)
{
    // Refusal is an empty optional, which differs from the zero that "NA" or an empty text gives.
    for (const char *text : {"70000_1", "1_65536", "-5_3", "3_-1", "99999999999999999999_1"})
        EXPECT_FALSE(GelSize::FromText(ORX::String(text))) << "text \"" << text << "\"";
}

TEST(GelSize, TextPutsTheLargerDimensionFirst)
{
    // The value keeps the order of the text, (10 << 16) | 20; only Text swaps the halves.
    EXPECT_EQ(GelSize::FromText(ORX::String("10_20"))->Text(), "20_10");
    EXPECT_EQ(GelSize::FromText(ORX::String("20_10"))->Text(), "20_10");
    EXPECT_EQ(GelSize(0).Text(), "NA");
    EXPECT_EQ(GelSize(7u << 16).Text(), "7_0");
}
} // namespace
