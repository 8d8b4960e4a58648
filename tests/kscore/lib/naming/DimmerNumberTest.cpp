/*
 * Checks the conversions between dimmer text and a zero-based index over eight universes of 512,
 * with -1 for unpatched or for text that names no dimmer. Parsing, reading typed input, printing
 * and the range check are each driven by a table of cases. The index of u:d is (u - 1) * 512 + (d
 * - 1), so 2:5 gives 512 + 4 = 516.
 */
#include "kscore/lib/naming/DimmerNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(DimmerNumber, ReadsAPlainNumberInTheFirstUniverseAndAUniverseWithTheDimmerCountedOnFromIt)
{
    struct Case
    {
        // A std::string rather than a literal pointer, since some rows build their forty-digit
        // texts.
        std::string text;
        LONG index;
    };
    // Without ':' the number is held to the first universe; with one ':' the dimmer counts on from the
    // universe's first, and only an index past the eight universes, a second ':' or another character
    // names no dimmer.
    const Case cases[] = {
        {"2:1", 512},
        {"2:5", 516},
        {"1:1", 0},
        {"512", 511},
        {"1", 0},
        {"8:512", 4095},
        {"007", 6},
        {"600", 511},
        {"513", 511},
        {std::string(40, '9'), 511},
        {"0", 0},
        {"1:600", 599},
        {"1:513", 512},
        {"1:4096", 4095},
        {"0:5", 4},
        {"0:0", 0},
        {"5:0", 2048},
        {":7", 6},
        {"3:", 1024},
        {":", 0},
        {std::string(40, '0') + "1:1", 0},
        {"1:5000", -1},
        {"8:513", -1},
        {"9:1", -1},
        {"99999999:1", -1},
        {"1:" + std::string(40, '9'), -1},
        {"4294967297:1", -1},
        {"", -1},
        {"1a", -1},
        {" 5", -1},
        {"5 ", -1},
        {"-5", -1},
        {"+5", -1},
        {"1:2:3", -1},
        {"1::2", -1},
        {"2.5", -1},
    };
    // Beside a ':' a missing or zero part counts as 1, so "3:" gives 2 * 512 = 1024. "8:513" comes
    // to 3584 + 512 = 4096, one past the last index. 4294967297 is 2^32 + 1, which would pass for
    // universe 1 if the value wrapped at 32 bits.
    for (const Case &c : cases)
        EXPECT_EQ(ParseDimmerNumber(ORX::String(c.text)), c.index) << "text \"" << c.text << "\"";
}

TEST(DimmerNumber, ATypedDimmerUnpatchesWhenEmptyOrUnpatchedAndIsRefusedWhenItNamesNoDimmer)
{
    struct Case
    {
        const char *text;
        bool taken;
        LONG index; // -7: left as it was
    };
    const Case cases[] = {
        {"", true, -1},
        {"  ", true, -1},
        {"Unpatched", true, -1},
        {"unpatched", true, -1},
        {"600", true, 511},
        {"1:600", true, 599},
        {"2:5", true, 516},
        {"8:512", true, 4095},
        {"9:1", false, -7},
        {"1:5000", false, -7},
        {"1:32:6", false, -7},
        {"1a", false, -7},
        {"Unpatched x", false, -7},
    };
    for (const Case &c : cases)
    {
        // Neither an index nor the unpatched mark, so a refusal that wrote to the output would
        // show.
        LONG index = -7;
        EXPECT_EQ(ReadTypedDimmer(ORX::String(c.text), index), c.taken) << "text \"" << c.text << "\"";
        EXPECT_EQ(index, c.index) << "text \"" << c.text << "\"";
    }
    const std::string told = TypedDimmerRefusal(ORX::String("1:5000")).narrow();
    // Searching back from position 0 can match only at the start, so the rest of the message is
    // free to vary.
    EXPECT_EQ(told.rfind("\"1:5000\" is no dimmer.", 0), 0u) << told;
}

TEST(DimmerNumber, TextAlwaysNamesTheUniverse)
{
    struct Case
    {
        LONG index;
        const char *text;
        const char *cell;
    };
    const Case cases[] = {
        {512, "2:1", "2:1"},      {0, "1:1", "1:1"},     {511, "1:512", "1:512"},
        {4095, "8:512", "8:512"}, {599, "2:88", "2:88"}, {-1, nullptr, "Unpatched"},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(DimmerCellText(c.index), c.cell) << "index " << c.index;
        // The unpatched row has a cell text only, with no number to print or parse back.
        if (!c.text)
            continue;
        EXPECT_EQ(DimmerNumberText(c.index), c.text) << "index " << c.index;
        // The round trip starts from the index because texts aren't unique: "1:600" parses to 599,
        // which prints as "2:88" (512 + 87).
        EXPECT_EQ(ParseDimmerNumber(DimmerNumberText(c.index)), c.index) << "index " << c.index;
    }
}

TEST(DimmerNumber, OnlyTheUnpatchedMarkAndTheEightUniversesAreDimmerIndices)
{
    struct Case
    {
        LONG index;
        bool valid;
    };
    // The last index is 8 * 512 - 1 = 4095, so the rows sit on both sides of each end of the
    // range.
    const Case cases[] = {{-1, true},    {0, true},   {4095, true},
                          {4096, false}, {-2, false}, {0x7FFFFFFF, false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsDimmerIndex(c.index), c.valid) << c.index;
}
} // namespace
