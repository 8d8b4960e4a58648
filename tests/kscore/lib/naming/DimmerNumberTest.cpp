#include "kscore/lib/naming/DimmerNumber.h"

#include <gtest/gtest.h>

namespace {
TEST(DimmerNumber, ParsesUniverseAndDimmer)
{
    struct Case
    {
        const char *text;
        LONG index;
    };
    const Case cases[] = {
        {"2:1", 512}, {"0:0", 0},   {"1:1", 0}, {"600", 511},   {"512", 511}, {"1", 0},
        {"0", 0},     {"", 0},      {"1a", -1}, {" 5", -1},     {"-5", -1},   {"8:512", 4095},
        {":", 0},     {"3:", 1024}, {":7", 6},  {"1:600", 599}, {"1:2:3", 1}, {"99999999:1", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseDimmerNumber(c.text), c.index) << "text \"" << c.text << "\"";
}

TEST(DimmerNumber, TextAlwaysNamesTheUniverse)
{
    struct Case
    {
        LONG index;
        const char *text;
    };
    const Case cases[] = {{512, "2:1"}, {0, "1:1"}, {511, "1:512"}, {4095, "8:512"}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(DimmerNumberText(c.index), c.text) << "index " << c.index;
        EXPECT_EQ(ParseDimmerNumber(DimmerNumberText(c.index)), c.index) << "index " << c.index;
    }
}
} // namespace
