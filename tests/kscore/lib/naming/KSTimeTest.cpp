/*
 * Checks the conversion between time text and whole milliseconds in both directions. The same
 * table of texts is read under the current locale and under a German one, because the locale's
 * decimal sign must not change the result.
 */
#include "kscore/lib/naming/KSTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {
struct ParseCase
{
    const char *text;
    LONG ms;
};

// "1:30.5" is 60000 + 30500 = 90500, and a comma serves as well as a point. Parts of a millisecond
// are dropped, so 0.0015 gives 1. Only empty text gives kNotSet here: "abc" gives 0, and a time
// too large is held one below kNotSet.
const ParseCase kParseCases[] = {
    {"1:30.5", 90500},
    {"90.5", 90500},
    {"", KSTime::kNotSet},
    {"0:00.005", 5},
    {"10:00", 600000},
    {":5", 5000},
    {"1.005", 1005},
    {"0.0015", 1},
    {"-1.5", -1500},
    {"1:30,5", 90500},
    {"2", 2000},
    {"abc", 0},
    {"1:", 60000},
    {"99999999:00", KSTime::kNotSet - 1},
    // Only the first 31 characters count: the 5 beyond them is not read.
    {"0000000000000000000000000000001"
     "5",
     1000},
};

TEST(KSTime, ReadsMinutesAndSecondsOrSecondsAlone)
{
    for (const ParseCase &c : kParseCases)
        EXPECT_EQ(KSTime(ORX::String(c.text)).value, c.ms) << "text \"" << c.text << "\"";
}

TEST(KSTime, ReadsTheSameUnderAGermanLocale)
{
    // Copied into a string, since the next setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    for (const ParseCase &c : kParseCases)
        EXPECT_EQ(KSTime(ORX::String(c.text)).value, c.ms) << "text \"" << c.text << "\"";
    std::setlocale(LC_ALL, old.c_str());
}

TEST(KSTime, WritesMinutesSecondsAndThousandths)
{
    struct Case
    {
        LONG ms;
        const char *text;
    };
    // Minutes are padded to two digits but never turn into hours: 60000000 ms is written as 1000
    // minutes.
    const Case cases[] = {
        {90500, "01:30.500"},      {5, "00:00.005"},      {600000, "10:00.000"},
        {0, "00:00.000"},          {59999, "00:59.999"},  {5999999, "99:59.999"},
        {60000000, "1000:00.000"}, {-1500, "-00:01.500"}, {KSTime::kNotSet, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KSTime(c.ms).Text(), c.text) << "ms " << c.ms;
}

TEST(KSTime, TextReadsBack)
{
    for (LONG ms : {0, 5, 999, 90500, 5999999, 60000000})
        EXPECT_EQ(KSTime(KSTime(ms).Text()).value, ms) << "ms " << ms;
    EXPECT_EQ(KSTime(KSTime().Text()), KSTime());
}
} // namespace
