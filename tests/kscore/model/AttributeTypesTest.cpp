/*
 * Checks the arithmetic that the attribute model rests on: stored values of 8, 16 or 32 bits are
 * widened to a common 32-bit form, scaled there, and narrowed back. It also covers how stored
 * values lie in bytes, how type names and numbers turn into each other, how many bytes an impl
 * code takes, and how a channel and a type share one key. The functions keep no state, so the
 * tests can run in any order.
 */
#include "kscore/model/AttributeTypes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The tables use these fields loosely: the narrowing table lists inputs that are not exact
// widenings, and the size table puts a byte count in stored and leaves normalised unused.
struct WidthCase
{
    DWORD impl;
    DWORD stored;
    DWORD normalised;
};

TEST(AttributeTypes, WideningReplicatesAndNarrowingReturnsTheStoredValue)
{
    // Widening repeats the stored bytes, which is a multiplication by 0x01010101 or 0x00010001:
    // 0xAB becomes 0xABABABAB. Full stays full and zero stays zero at every width.
    const WidthCase cases[] = {
        {kImpl8, 0xFF, 0xFFFFFFFF},        {kImpl8, 0xAB, 0xABABABAB},        {kImpl8, 0x00, 0x00000000},
        {kImpl8, 0x01, 0x01010101},        {kImpl16, 0x1234, 0x12341234},     {kImpl16, 0xFFFF, 0xFFFFFFFF},
        {kImpl16, 0x0001, 0x00010001},     {kImpl32, 0x12345678, 0x12345678}, {kImpl32, 0, 0},
        {kImpl32, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const WidthCase &c : cases)
    {
        EXPECT_EQ(WidenValue(c.impl, c.stored), c.normalised) << "impl " << c.impl << " stored " << c.stored;
        EXPECT_EQ(NarrowValue(c.impl, c.normalised), c.stored) << "impl " << c.impl << " stored " << c.stored;
    }
}

TEST(AttributeTypes, NarrowingDividesItDoesNotShift)
{
    // The values just below a step tell division from a shift. 0x01010100 is one short of
    // 0x01010101, so it narrows to 0, where a shift by 24 bits would give 1; in the same way
    // 0x80808080 - 1 gives 0x7F and not 0x80.
    const WidthCase cases[] = {
        // {impl, expected stored, normalised}
        {kImpl16, 0, 0x00010000},          {kImpl8, 0, 0x01010100},    {kImpl8, 0xFF, 0xFFFFFFFF},
        {kImpl16, 0xFFFF, 0xFFFFFFFF},     {kImpl8, 0x40, 1082179841}, {kImpl8, 0x7F, 0x80808080 - 1},
        {kImpl16, 0x7FFF, 0x80008000 - 1},
    };
    for (const WidthCase &c : cases)
        EXPECT_EQ(NarrowValue(c.impl, c.normalised), c.stored)
            << "impl " << c.impl << " normalised " << c.normalised;
    EXPECT_EQ(Narrow32To8(0x01010100), 0u);
    EXPECT_EQ(Narrow32To8(0x01010101), 1u);
    EXPECT_EQ(Narrow32To16(0x00010000), 0u);
    EXPECT_EQ(Narrow32To16(0x00010001), 1u);
}

TEST(AttributeTypes, EveryStoredValueSurvivesWideningAndNarrowing)
{
    for (DWORD v = 0; v <= 0xFF; ++v)
        ASSERT_EQ(NarrowValue(kImpl8, WidenValue(kImpl8, v)), v) << v;
    for (DWORD v = 0; v <= 0xFFFF; ++v)
        ASSERT_EQ(NarrowValue(kImpl16, WidenValue(kImpl16, v)), v) << v;
}

TEST(AttributeTypes, CodesThatAreNoWidthReadZeroAndAreNeverWritten)
{
    // Codes 4 and 5 do take up bytes, as the size table further down shows, but they are still no
    // value widths, so having a size does not make a code readable.
    for (DWORD impl : {0u, 4u, 5u, 80u, 81u, 7u})
    {
        EXPECT_FALSE(IsWidthCode(impl)) << impl;
        EXPECT_EQ(WidenValue(impl, 0x12), 0u) << impl;
        EXPECT_EQ(NarrowValue(impl, 0xFFFFFFFF), 0u) << impl;
        BYTE bytes[4] = {0x11, 0x22, 0x33, 0x44};
        EXPECT_EQ(ReadStoredValue(impl, bytes), 0u) << impl;
        WriteStoredValue(impl, bytes, 0xAABBCCDD);
        EXPECT_EQ(bytes[0], 0x11) << impl;
        EXPECT_EQ(bytes[3], 0x44) << impl;
    }
}

TEST(AttributeTypes, StoredValuesAreLittleEndianAndOnlyAsWideAsTheirCode)
{
    // The fifth byte is a guard that a 32-bit write must leave at 0x99. The narrower writes that
    // follow replace the low bytes alone: 0x12345678 becomes 0x1234BEEF and then 0x1234BE01.
    BYTE bytes[5] = {0, 0, 0, 0, 0x99};
    WriteStoredValue(kImpl32, bytes, 0x12345678);
    EXPECT_EQ(bytes[0], 0x78);
    EXPECT_EQ(bytes[3], 0x12);
    EXPECT_EQ(bytes[4], 0x99);
    EXPECT_EQ(ReadStoredValue(kImpl32, bytes), 0x12345678u);
    EXPECT_EQ(ReadStoredValue(kImpl16, bytes), 0x5678u);
    EXPECT_EQ(ReadStoredValue(kImpl8, bytes), 0x78u);
    WriteStoredValue(kImpl16, bytes, 0xBEEF);
    EXPECT_EQ(ReadStoredValue(kImpl32, bytes), 0x1234BEEFu);
    WriteStoredValue(kImpl8, bytes, 0x01);
    EXPECT_EQ(ReadStoredValue(kImpl32, bytes), 0x1234BE01u);
}

TEST(AttributeTypes, ScaleByLevelTruncatesTheDoublePrecisionProduct)
{
    EXPECT_EQ(ScaleByLevel(0xFFFFFFFF, 128), 2155905152u);
    EXPECT_EQ(ScaleByLevel(0xFFFFFFFF, 0), 0u);
    EXPECT_EQ(ScaleByLevel(0x80808080, 128), 1082179841u);
    const DWORD samples[] = {0, 1, 0x7F, 0x01010101, 0x12345678, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    for (DWORD n : samples)
    {
        EXPECT_EQ(ScaleByLevel(n, 255), n) << n;
        for (unsigned level = 0; level <= 255; ++level)
        {
            // The order of operations matters: dividing first rounds level / 255.0, and the
            // product can then fall just under a whole number, which truncation turns into one
            // less than the integer quotient.
            const double product = static_cast<double>(level) / 255.0 * static_cast<double>(n);
            const auto expected = static_cast<DWORD>(static_cast<std::uint64_t>(std::trunc(product)));
            ASSERT_EQ(ScaleByLevel(n, static_cast<BYTE>(level)), expected) << "n " << n << " level " << level;
            // Never above the exact quotient, and at most one below it.
            const std::uint64_t exact = std::uint64_t(n) * level / 255;
            ASSERT_LE(expected, exact) << "n " << n << " level " << level;
            ASSERT_GE(std::uint64_t(expected) + 1, exact) << "n " << n << " level " << level;
        }
    }
}

struct NameCase
{
    const char *name;
    DWORD type;
};

TEST(AttributeTypes, NamesReadAsTheirTypeNumbers)
{
    // After "Attr" the leading digits count and what follows them is ignored, so "Attr12x" is 12.
    // Numbers above 255 give 0, as do huge ones. The other names must match exactly, including
    // case and trailing spaces: "CheckSum" is 80 but "Checksum" is 0.
    const NameCase cases[] = {
        {"Attr", 0},       {"Attr0", 0},     {"Attr255", 255},
        {"Attr256", 0},    {"Attr12", 12},   {"Attr300", 0},
        {"Attr12x", 12},   {"Attr-5", 0},    {"Attr99999999999999999999", 0},
        {"Pan", 3},        {"Tilt", 4},      {"Intensity", 1},
        {"intensity", 0},  {"CheckSum", 80}, {"Checksum", 0},
        {"Checksum2", 81}, {"Patterns", 91}, {"Undefined", 0},
        {"", 0},           {"Pan ", 0},      {"White", 87},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(AttributeTypeFromName(c.name), c.type) << '"' << c.name << '"';
}

TEST(AttributeTypes, EveryTypeIsNamedSoThatItsNameReadsBack)
{
    EXPECT_EQ(AttributeTypeName(3), "Pan");
    EXPECT_EQ(AttributeTypeName(91), "Patterns");
    EXPECT_EQ(AttributeTypeName(92), "Attr92");
    EXPECT_EQ(AttributeTypeName(100), "Attr100");
    // The loop starts at 1 because 0 is also the answer for a name that cannot be read.
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
        EXPECT_EQ(AttributeTypeFromName(AttributeTypeName(type)), type) << type;
}

TEST(AttributeTypes, ImplCodesOccupyTheirBytes)
{
    const WidthCase cases[] = {{0, 0, 0}, {1, 4, 0},  {2, 2, 0},  {3, 1, 0}, {4, 2, 0},
                               {5, 4, 0}, {80, 0, 0}, {81, 0, 0}, {6, 0, 0}};
    for (const WidthCase &c : cases)
        EXPECT_EQ(ImplSize(c.impl), c.stored) << "impl " << c.impl;
}

TEST(AttributeTypes, KeysPutTheChannelInTheHighHalf)
{
    EXPECT_EQ(MakeAttributeKey(7, 3), 0x00070003u);
    EXPECT_EQ(AttributeKeyChannel(0x00070003), 7u);
    EXPECT_EQ(AttributeKeyType(0x00070003), 3u);
}

} // namespace
