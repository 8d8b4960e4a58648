/*
 * Checks how a pattern such as "Spot $(1..3)" is split into fixed text and ranges and then run
 * through its names. Each range is a digit that steps on its own and carries into the next one
 * when it wraps, so the names repeat after the last. A pattern that fails to parse keeps an error
 * message and the parts read before it. The last tests take the name count and a single digit to
 * the limits of their types.
 */
#include "kscore/lib/naming/NamePattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Asks for n names in one call; n may exceed NameCount, and the sequence then starts over.
std::vector<std::string> NarrowNames(NamePattern &pattern, DWORD n)
{
    std::vector<std::string> names;
    for (const ORX::String &name : pattern.Names(n))
        names.push_back(name.narrow());
    return names;
}

TEST(NamePattern, PatternsGiveTheirNamesInOdometerOrder)
{
    struct Case
    {
        const char *pattern;
        DWORD count;
        std::vector<std::string> names;
    };
    // The rightmost range moves fastest: "$(A..B)$(1..2)" has 2 * 2 = 4 names, in the order A1,
    // A2, B1, B2. A range may also run down, so 5..3 gives 5, 4, 3. Many lists hold one name more
    // than the count, to show the return to the first.
    const Case cases[] = {
        {"Spot $(1..3)", 3, {"Spot 1", "Spot 2", "Spot 3", "Spot 1"}},
        {"$(A..B)$(1..2)", 4, {"A1", "A2", "B1", "B2", "A1"}},
        {"$(5..3)", 3, {"5", "4", "3", "5"}},
        {"$(3..3)", 1, {"3", "3", "3"}},
        {"Front Wash", 1, {"Front Wash", "Front Wash"}},
        {"", 1, {"", ""}},
        {"Bar $(A..C) #$(9..11)", 9, {"Bar A #9", "Bar A #10", "Bar A #11", "Bar B #9"}},
        {"$(c..a)", 3, {"c", "b", "a", "c"}},
        {"$(-1..1)", 3, {"-1", "0", "1", "-1"}},
        {"$( 1.. 2)", 2, {"1", "2", "1"}},
        {"Unit \xC3\xA9 $(1..2)", 2, {"Unit \xC3\xA9 1", "Unit \xC3\xA9 2"}},
    };
    for (const Case &c : cases)
    {
        NamePattern pattern(c.pattern);
        EXPECT_TRUE(pattern.IsValid()) << "pattern " << c.pattern;
        EXPECT_EQ(pattern.Error(), "") << "pattern " << c.pattern;
        EXPECT_EQ(pattern.NameCount(), c.count) << "pattern " << c.pattern;
        EXPECT_EQ(NarrowNames(pattern, static_cast<DWORD>(c.names.size())), c.names)
            << "pattern " << c.pattern;
    }
}

TEST(NamePattern, ParseErrorsKeepTheirMessageAndThePartsBefore)
{
    struct Case
    {
        const char *pattern;
        const char *error;
        const char *text;
    };
    // Messages are compared word for word. Text shows what was parsed before the error, with each
    // range at its first value: "$(1..2)x$(..3)" keeps the first range and the x, which gives
    // "1x".
    const Case cases[] = {
        {"Item $1", "Expected bracket after $ sign", "Item "},
        {"Item $(1-3)", "Expecting ..", "Item "},
        {"Item $(1.3)", "Expecting ..", "Item "},
        {"Item $(1.", "Expecting ..", "Item "},
        {"Item $(1..3", "No bracket to close $( expression", "Item "},
        {"Item $(1..3]", "Expected bracket after $ sign", "Item "},
        {"Item $", "No bracket to close $( expression", "Item "},
        {"Item $(", "No bracket to close $( expression", "Item "},
        {"$(A..5)", "Expecting anoth letter at end of range", ""},
        {"$(1..2)x$(..3)", "No bracket to close $( expression", "1x"},
        {"$(1..)", "No bracket to close $( expression", ""},
        {"$(1..99999999999)", "No bracket to close $( expression", ""},
    };
    for (const Case &c : cases)
    {
        NamePattern pattern(c.pattern);
        EXPECT_FALSE(pattern.IsValid()) << "pattern " << c.pattern;
        EXPECT_EQ(pattern.Error(), c.error) << "pattern " << c.pattern;
        EXPECT_EQ(pattern.Text(), c.text) << "pattern " << c.pattern;
    }
}

TEST(NamePattern, HugeRangesHoldTheirCountAtTheLimit)
{
    // The product is 10,000,000,000 names, more than a DWORD holds, so the count stays at the
    // maximum instead of wrapping to a small number.
    NamePattern pattern("$(1..100000)$(1..100000)");
    EXPECT_TRUE(pattern.IsValid());
    EXPECT_EQ(pattern.NameCount(), 0xFFFFFFFFu);
    // This single range has 4294967296 values, just one more than a DWORD can hold.
    NamePattern extremes("$(-2147483648..2147483647)");
    EXPECT_EQ(extremes.NameCount(), 0xFFFFFFFFu);
    EXPECT_EQ(extremes.Text(), "-2147483648");
}

TEST(NamePattern, TheLastValueOfAFullRangeWrapsWithoutOverflow)
{
    // The first Advance reaches the largest LONG and returns false. The second finds the digit at
    // its end, so it must go back to the start without adding one; true reports that wrap.
    SequencingDigit up(2147483646, 2147483647, false);
    EXPECT_FALSE(up.Advance());
    EXPECT_EQ(up.Text(), "2147483647");
    EXPECT_TRUE(up.Advance());
    EXPECT_EQ(up.Text(), "2147483646");
    // The smallest value is written as a subtraction because 2147483648 does not fit an int, so
    // its negation would have a wider type.
    SequencingDigit down(-2147483647, -2147483647 - 1, false);
    EXPECT_FALSE(down.Advance());
    EXPECT_TRUE(down.Advance());
    EXPECT_EQ(down.Text(), "-2147483647");
}
} // namespace
