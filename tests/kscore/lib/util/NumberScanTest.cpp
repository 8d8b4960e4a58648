/*
 * Checks the scanners that read a number from the start of a text and ignore what follows. They
 * skip leading blanks, give 0 when no number is there, and hold to a limit instead of overflowing.
 * Two of them also report where the number ended.
 */
#include "kscore/lib/util/NumberScan.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <string>

namespace {
TEST(NumberScan, LeadingIntReadsAsAtoiWithoutOverflow)
{
    struct Case
    {
        const char *text;
        int value;
        std::size_t end;
    };
    // The end counts skipped blanks and the sign, so "  -7x" ends at 4. A lone sign is no number
    // and ends at 0. A value beyond the range is limited, but the end still lies after its last
    // digit.
    const Case cases[] = {
        {"42", 42, 2},
        {"  -7x", -7, 4},
        {"+3", 3, 2},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"\t\n12 3", 12, 4},
        {"99999999999", INT_MAX, 11},
        {"-99999999999", INT_MIN, 12},
        {"2147483647", INT_MAX, 10},
        {"-2147483648", INT_MIN, 11},
        {"12.9", 12, 2},
    };
    for (const Case &c : cases)
    {
        // Starts at 99, an end no case expects, so a scan that leaves it unset is noticed.
        std::size_t end = 99;
        EXPECT_EQ(LeadingInt(c.text, &end), c.value) << "text \"" << c.text << "\"";
        EXPECT_EQ(end, c.end) << "text \"" << c.text << "\"";
    }
}

TEST(NumberScan, LeadingInt64TellsNumbersBeyondThirtyTwoBitsFromThoseWithin)
{
    struct Case
    {
        const char *text;
        long long value;
    };
    // Results are held within plus and minus 2^62.
    constexpr long long kLimit = 1LL << 62;
    const Case cases[] = {
        {"4294967296", 4294967296LL},
        {"-2147483649", -2147483649LL},
        {"2147483647", 2147483647LL},
        {" 12abc", 12},
        {"x", 0},
        {"4611686018427387904", kLimit},
        {"99999999999999999999999999", kLimit},
        {"-99999999999999999999999999", -kLimit},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LeadingInt64(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(NumberScan, LeadingDoubleReadsAsStrtodInTheCLocale)
{
    struct Case
    {
        const char *text;
        double value;
        std::size_t end;
    };
    // An exponent mark without digits is not part of the number: "1e" ends at 1.
    const Case cases[] = {
        {"1.5", 1.5, 3}, {"  -2.25e2V", -225, 9},
        {"+.5", 0.5, 3}, {"1,5", 1, 1},
        {"x", 0, 0},     {"", 0, 0},
        {"7.", 7, 2},    {"1e", 1, 1},
    };
    const std::string old = std::setlocale(LC_ALL, nullptr);
    for (const char *locale : {"C.UTF-8", "de_DE.UTF-8"})
    {
        if (!std::setlocale(LC_ALL, locale))
        {
            // FAIL returns from the test at once, so the locale has to be put back first.
            std::setlocale(LC_ALL, old.c_str());
            FAIL() << "the " << locale << " locale is not installed";
        }
        for (const Case &c : cases)
        {
            std::size_t end = 99;
            EXPECT_DOUBLE_EQ(LeadingDouble(c.text, &end), c.value) << locale << " text \"" << c.text << "\"";
            EXPECT_EQ(end, c.end) << locale << " text \"" << c.text << "\"";
        }
    }
    std::setlocale(LC_ALL, old.c_str());
}
} // namespace
