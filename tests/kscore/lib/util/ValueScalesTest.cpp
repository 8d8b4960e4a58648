/*
 * Checks the arithmetic that moves values between percent and 8, 16 and 32-bit steps, together
 * with the clamps that keep them in range. A single loop calls each table entry and compares the
 * result. The cases sit at the ends of the ranges, just past them and on both sides of rounding
 * points, so a change from rounding to truncation, or a clamp made too late, shows up as a wrong
 * number.
 */
#include "kscore/lib/util/ValueScales.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

namespace {
// Every conversion and clamp in one table: each case names the call, makes it and gives the result.
TEST(ValueScalesTest, ConvertsAndClampsBetweenStepsAndPercent)
{
    struct Case
    {
        const char *name;
        // The helpers' results are widened to 64 bits signed, which holds the full 32-bit unsigned
        // range. 0xFFFFFFFF thus compares as 4294967295 and cannot be mistaken for -1.
        std::function<std::int64_t()> call;
        std::int64_t expected;
    };
    // Rounding differs by helper. PercentToWord rounds to nearest: 50 gives 32767.5, so 32768.
    // PercentToDword cuts off: 50 gives 2147483647.5, so 0x7FFFFFFF. The way back to percent
    // rounds, with 327 of 65535 at 0.499 giving 0 and 328 at 0.5005 giving 1. That is why 37
    // survives the round trip through PercentToDword, although the step value was cut.
    // NormaliseRawValue repeats the bytes to fill 32 bits, 0x1234 becoming 0x12341234, so full
    // scale stays full scale. Its widths are 1, 2 and 3 for 8, 16 and 32 bits; the others tried
    // give 0.
    const Case cases[] = {
        {"ClampToByte(0)", [] { return ClampToByte(0); }, 0},
        {"ClampToByte(255)", [] { return ClampToByte(255); }, 255},
        {"ClampToByte(256)", [] { return ClampToByte(256); }, 255},
        {"ClampToByte(0xFFFFFFFF)", [] { return ClampToByte(0xFFFFFFFFu); }, 255},
        {"ClampToWord(65535)", [] { return ClampToWord(65535); }, 65535},
        {"ClampToWord(65536)", [] { return ClampToWord(65536); }, 65535},
        {"ClampToWord(1234)", [] { return ClampToWord(1234); }, 1234},
        {"ClampToDword(-1)", [] { return ClampToDword(-1); }, 0},
        {"ClampToDword(0x100000000)", [] { return ClampToDword(0x100000000LL); }, 0xFFFFFFFFLL},
        {"ClampToDword(0xFFFFFFFF)", [] { return ClampToDword(0xFFFFFFFFLL); }, 0xFFFFFFFFLL},
        {"ClampToDword(INT64_MIN)", [] { return ClampToDword(INT64_MIN); }, 0},
        {"ClampToDword(12345)", [] { return ClampToDword(12345); }, 12345},
        {"ClampWord(-1)", [] { return ClampWord(-1); }, 0},
        {"ClampWord(65536)", [] { return ClampWord(65536); }, 65535},
        {"ClampWord(300)", [] { return ClampWord(300); }, 300},
        {"ClampPercent(-3)", [] { return ClampPercent(-3); }, 0},
        {"ClampPercent(101)", [] { return ClampPercent(101); }, 100},
        {"ClampPercent(42)", [] { return ClampPercent(42); }, 42},
        {"PercentToWord(0)", [] { return PercentToWord(0); }, 0},
        {"PercentToWord(1)", [] { return PercentToWord(1); }, 655},
        {"PercentToWord(50)", [] { return PercentToWord(50); }, 32768},
        {"PercentToWord(100)", [] { return PercentToWord(100); }, 65535},
        {"PercentToWord(-5)", [] { return PercentToWord(-5); }, 0},
        {"PercentToWord(120)", [] { return PercentToWord(120); }, 65535},
        {"PercentToWord(40000)", [] { return PercentToWord(40000); }, 65535},
        {"PercentToWord(INT_MAX)", [] { return PercentToWord(INT_MAX); }, 65535},
        {"PercentToWord(INT_MIN)", [] { return PercentToWord(INT_MIN); }, 0},
        {"PercentToDword(0)", [] { return PercentToDword(0); }, 0},
        {"PercentToDword(50)", [] { return PercentToDword(50); }, 0x7FFFFFFF},
        {"PercentToDword(100)", [] { return PercentToDword(100); }, 0xFFFFFFFFLL},
        {"PercentToDword(1)", [] { return PercentToDword(1); }, 42949672},
        {"PercentToDword(150)", [] { return PercentToDword(150); }, 0xFFFFFFFFLL},
        {"PercentToDword(-50)", [] { return PercentToDword(-50); }, 0},
        {"PercentToDword(INT_MAX)", [] { return PercentToDword(INT_MAX); }, 0xFFFFFFFFLL},
        {"ByteToPercent(0)", [] { return ByteToPercent(0); }, 0},
        {"ByteToPercent(1)", [] { return ByteToPercent(1); }, 0},
        {"ByteToPercent(2)", [] { return ByteToPercent(2); }, 1},
        {"ByteToPercent(127)", [] { return ByteToPercent(127); }, 50},
        {"ByteToPercent(128)", [] { return ByteToPercent(128); }, 50},
        {"ByteToPercent(254)", [] { return ByteToPercent(254); }, 100},
        {"ByteToPercent(255)", [] { return ByteToPercent(255); }, 100},
        {"WordToPercent(0)", [] { return WordToPercent(0); }, 0},
        {"WordToPercent(0x8000)", [] { return WordToPercent(0x8000); }, 50},
        {"WordToPercent(65535)", [] { return WordToPercent(65535); }, 100},
        {"WordToPercent(327)", [] { return WordToPercent(327); }, 0},
        {"WordToPercent(328)", [] { return WordToPercent(328); }, 1},
        {"DwordToPercent(0)", [] { return DwordToPercent(0); }, 0},
        {"DwordToPercent(0x80000000)", [] { return DwordToPercent(0x80000000u); }, 50},
        {"DwordToPercent(0xFFFFFFFF)", [] { return DwordToPercent(0xFFFFFFFFu); }, 100},
        {"DwordToPercent(PercentToDword(37))", [] { return DwordToPercent(PercentToDword(37)); }, 37},
        {"NormaliseRawValue(0x80, 8-bit)", [] { return NormaliseRawValue(0x80, 1); }, 0x80808080LL},
        {"NormaliseRawValue(0xFF, 8-bit)", [] { return NormaliseRawValue(0xFF, 1); }, 0xFFFFFFFFLL},
        {"NormaliseRawValue(0x1234, 16-bit)", [] { return NormaliseRawValue(0x1234, 2); }, 0x12341234LL},
        {"NormaliseRawValue(0xFFFF, 16-bit)", [] { return NormaliseRawValue(0xFFFF, 2); }, 0xFFFFFFFFLL},
        {"NormaliseRawValue(0x12345678, 32-bit)", [] { return NormaliseRawValue(0x12345678, 3); },
         0x12345678},
        {"NormaliseRawValue(0x80, width 4)", [] { return NormaliseRawValue(0x80, 4); }, 0},
        {"NormaliseRawValue(0x80, width 0)", [] { return NormaliseRawValue(0x80, 0); }, 0},
    };
    // EXPECT lets the remaining cases run after a failure, and the name tells which call failed,
    // since a lambda cannot be printed usefully.
    for (const Case &c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;
}
} // namespace
