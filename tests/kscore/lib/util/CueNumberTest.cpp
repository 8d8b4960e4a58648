/*
 * Pins down how cue numbers are held as whole hundredths, so that 5.5 is 550, and how they pass
 * between text and value. Table-driven cases cover reading, refusal, writing and the choice of a
 * number between two others. Reading is stricter than writing: a negative value can be written but
 * its text is refused.
 */
#include "kscore/lib/util/CueNumber.h"

#include <gtest/gtest.h>

namespace {
TEST(CueNumber, ReadsWhatOperatorsType)
{
    struct Case
    {
        const char *text;
        LONG value;
    };
    const Case cases[] = {
        {"5", 500},    {"Q5", 500},      {"q5", 500},         {"q 5", 500},     {"LX5", 500},
        {"lx5", 500},  {"QLX5", 500},    {"5.5", 550},        {"5.50", 550},    {"5.25", 525},
        {"5.05", 505}, {"Q12.05", 1205}, {"9999.99", 999999}, {"0", 0},         {"Q0.5", 50},
        {".5", 50},    {" Q5 ", 500},    {"5.5 ", 550},       {"\tq7.25", 725}, {"0005", 500},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(CueNumber(c.text).value, c.value) << "text \"" << c.text << "\"";
        // The C string and the ORX::String constructors must read the same text alike.
        EXPECT_EQ(CueNumber(ORX::String(c.text)).value, c.value) << "text \"" << c.text << "\"";
    }
}

// Text that is no cue number is never read as some other number: not as Q0 when it holds no digit, not as
// its first number when a second follows, not cut to two decimals.
TEST(CueNumber, RefusesEveryOtherText)
{
    for (const char *text :
         {"",      " ",    "xx",   "x",     "Q",           "LX",   "QLX",  "q.",   "1 2",   "1.234",
          "5.123", "5. 5", "5 .5", "5.",    "5,5",         "-5",   "+5",   "A5",   "10000", "L5",
          "LY5",   "Q5 y", "5Q",   "1.2.3", "99999999999", "Q Q5", "5..5", "5.5.", "LX 5x"})
    {
        EXPECT_EQ(CueNumber(text).value, CueNumber::kInvalid) << "text \"" << text << "\"";
        EXPECT_EQ(CueNumber::Parse(text).value, CueNumber::kInvalid) << "text \"" << text << "\"";
        EXPECT_FALSE(CueNumber(ORX::String(text)).IsValid()) << "text \"" << text << "\"";
    }
    // The cast selects the C string constructor, which must give an invalid number for a null
    // pointer.
    EXPECT_FALSE(CueNumber(static_cast<const char *>(nullptr)).IsValid());
}

TEST(CueNumber, WritesTheShortestDecimalText)
{
    struct Case
    {
        LONG value;
        const char *text;
    };
    const Case cases[] = {{500, "5"},          {550, "5.5"}, {1225, "12.25"},
                          {999999, "9999.99"}, {5, "0.05"},  {-1, "-0.01"}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(CueNumber(c.value).GetText(), c.text) << "value " << c.value;
        EXPECT_EQ(CueNumber(c.value).GetQText(), ORX::String("Q") + c.text) << "value " << c.value;
    }
}

TEST(CueNumber, TextReadsBackToTheSameNumber)
{
    // Negative values are left out because text with a minus sign is refused on reading.
    for (LONG value : {0, 1, 99, 100, 505, 1225, 999999})
        EXPECT_EQ(CueNumber(CueNumber(value).GetText()).value, value) << "value " << value;
}

TEST(CueNumber, MakeBetweenTakesTheCoarsestStepThatFits)
{
    struct Case
    {
        LONG first;
        LONG second;
        LONG between;
    };
    // The first number is raised by the largest step that stays below the second: 500 to 1000
    // takes 100, 500 to 600 takes 50, and 500 to 510 takes 5. With no room (500, 501) or a second
    // number that is not larger (600, 500), the first comes back. In the last row adding 100 would
    // overflow a 32-bit LONG, yet the step of 10 must still be found.
    const Case cases[] = {
        {500, 600, 550}, {500, 1000, 600},
        {500, 510, 505}, {500, 502, 501},
        {500, 501, 500}, {100, 300, 200},
        {100, 200, 150}, {600, 500, 600},
        {500, 500, 500}, {0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFA},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CueNumber::MakeBetween(CueNumber(c.first), CueNumber(c.second)).value, c.between)
            << "between " << c.first << " and " << c.second;
}

TEST(CueNumber, WholeAndHundredthsMakeTheValue)
{
    EXPECT_EQ(CueNumber(12, 25).value, 1225);
    EXPECT_FALSE(CueNumber("y").IsValid());
    EXPECT_TRUE(CueNumber("Q1").IsValid());
}
} // namespace
