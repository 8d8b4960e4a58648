/*
 * Checks a small reference made of a width code and an address, through which one stored value is
 * read and written as a raw number, a percentage, a normalised value or text. Writes clamp to the
 * width and go straight to the bytes, so each test supplies its own buffer and looks at what
 * landed there. References without an address or a valid width must read zero and write nothing.
 * The last tests compare the displayed texts with the rounding rule, for 8 and 16 bits over all
 * values.
 */
#include "kscore/model/AttributeValueRef.h"

#include "kscore/lib/naming/LevelTexts.h"
#include "kscore/model/AttributeTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PercentCase
{
    DWORD width;
    LONG percent;
    DWORD stored;
};

TEST(AttributeValueRef, SetPercentStoresTheNearestStepAndClampsAtEveryWidth)
{
    // 50 percent is 127.5 at 8 bits and goes up to 128, and 32767.5 at 16 bits goes up to 32768,
    // but at 32 bits 2147483647.5 goes down to 2147483647. One percent is 2.55 and 655.35, which
    // give 3 and 655.
    const PercentCase cases[] = {
        {kImpl8, 50, 128},  {kImpl16, 50, 32768},  {kImpl32, 50, 2147483647},
        {kImpl8, 150, 255}, {kImpl16, 150, 65535}, {kImpl32, 150, 4294967295u},
        {kImpl8, -10, 0},   {kImpl16, -10, 0},     {kImpl32, -10, 0},
        {kImpl8, 100, 255}, {kImpl16, 100, 65535}, {kImpl32, 100, 4294967295u},
        {kImpl8, 1, 3},     {kImpl16, 1, 655},     {kImpl32, 0, 0},
    };
    for (const PercentCase &c : cases)
    {
        // The bytes start at 0xEE so that an expected 0, as for -10 percent, has to be written and
        // cannot be left over.
        BYTE bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        AttributeValueRef value(c.width, bytes);
        EXPECT_EQ(value.SetPercent(c.percent), c.stored) << "width " << c.width << " percent " << c.percent;
        EXPECT_EQ(value.Stored(), c.stored) << "width " << c.width << " percent " << c.percent;
    }
}

TEST(AttributeValueRef, GetPercentRoundsToTheNearestPercent)
{
    // One 8-bit step is about 0.39 percent, so a stored 1 reads 0; 655 of 65535 is 0.9995 percent
    // and reads 1.
    const PercentCase cases[] = {
        {kImpl8, 100, 255},        {kImpl8, 50, 128},     {kImpl8, 0, 1},
        {kImpl16, 1, 655},         {kImpl16, 100, 65535}, {kImpl32, 100, 0xFFFFFFFF},
        {kImpl32, 50, 0x80000000}, {kImpl32, 0, 0},
    };
    for (const PercentCase &c : cases)
    {
        BYTE bytes[4] = {};
        AttributeValueRef value(c.width, bytes);
        value.SetRaw(c.stored);
        EXPECT_EQ(value.GetPercent(), c.percent) << "width " << c.width << " stored " << c.stored;
    }
}

TEST(AttributeValueRef, EveryPercentReadsBackAtEveryWidth)
{
    // This holds even at 8 bits because the nearest step is at most about 0.2 percent away from
    // the percentage asked for, which rounds back to it.
    for (DWORD width : {kImpl8, kImpl16, kImpl32})
        for (LONG p = 0; p <= 100; ++p)
        {
            BYTE bytes[4] = {};
            AttributeValueRef value(width, bytes);
            value.SetPercent(p);
            ASSERT_EQ(value.GetPercent(), p) << "width " << width;
        }
}

TEST(AttributeValueRef, RawValuesClampToTheirWidth)
{
    // The three references share these bytes, so each one sets its own value before anything is
    // read through it.
    BYTE bytes[4] = {};
    AttributeValueRef eight(kImpl8, bytes);
    EXPECT_EQ(eight.SetRaw(300), 255u);
    eight.SetRaw(5);
    EXPECT_EQ(eight.AddRaw(-10), 0u);
    eight.SetRaw(250);
    EXPECT_EQ(eight.AddRaw(10), 255u);
    AttributeValueRef sixteen(kImpl16, bytes);
    EXPECT_EQ(sixteen.SetRaw(70000), 65535u);
    EXPECT_EQ(sixteen.AddRaw(-70000), 0u);
    AttributeValueRef wide(kImpl32, bytes);
    EXPECT_EQ(wide.SetRaw(0xDEADBEEF), 0xDEADBEEFu);
    // The 0 returned here is not the stored value, which stays 0xDEADBEEF, so a caller must not
    // take the result for the new level.
    EXPECT_EQ(wide.AddRaw(1), 0u);
    EXPECT_EQ(wide.Stored(), 0xDEADBEEFu);
}

TEST(AttributeValueRef, TextIsReadAsANumberRawOrAsAPercentage)
{
    BYTE bytes[2] = {};
    AttributeValueRef value(kImpl8, bytes);
    // The flag chooses the unit: true reads a raw value, false a percentage, where a percent sign
    // is accepted. Text without a number stores 0, and a number too large for the width stores the
    // maximum and does not wrap.
    value.SetFromText("200", true);
    EXPECT_EQ(value.Stored(), 200u);
    value.SetFromText("50%", false);
    EXPECT_EQ(value.Stored(), 128u);
    value.SetFromText("abc", true);
    EXPECT_EQ(value.Stored(), 0u);
    value.SetFromText("99999999999999", true);
    EXPECT_EQ(value.Stored(), 255u);
}

TEST(AttributeValueRef, EmptyOrWidthlessReferencesReadZeroAndWriteNothing)
{
    BYTE bytes[4] = {9, 9, 9, 9};
    // In order: no width and no address, two codes that are no width on real bytes, and a real
    // width without an address.
    for (AttributeValueRef value : {AttributeValueRef(), AttributeValueRef(4, bytes),
                                    AttributeValueRef(0, bytes), AttributeValueRef(kImpl8, nullptr)})
    {
        EXPECT_EQ(value.GetNormalised(), 0u);
        EXPECT_EQ(value.GetPercent(), 0);
        EXPECT_EQ(value.SetPercent(50), 0u);
        EXPECT_EQ(value.SetRaw(7), 0u);
        EXPECT_EQ(value.AddRaw(1), 0u);
        value.SetNormalised(0xFFFFFFFF);
        value.SetFromText("10", true);
    }
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(bytes[3], 9);
}

TEST(AttributeValueRef, AssignConvertsBetweenWidths)
{
    BYTE eightBytes[1] = {0xAB};
    BYTE sixteenBytes[2] = {};
    AttributeValueRef eight(kImpl8, eightBytes);
    AttributeValueRef sixteen(kImpl16, sixteenBytes);
    sixteen.Assign(eight);
    EXPECT_EQ(sixteen.Stored(), 0xABABu);
    // 0x80FF widens to 0x80FF80FF, and dividing by 0x01010101 gives 0x80, since 0x81818181 is
    // already larger.
    sixteen.SetRaw(0x80FF);
    eight.Assign(sixteen);
    EXPECT_EQ(eight.Stored(), 0x80u);
}

TEST(AttributeValueRef, LevelAndRawTextsOfEveryWidth)
{
    struct Case
    {
        DWORD width;
        DWORD stored;
        const char *level;
        const char *raw;
    };
    // Most rows sit on either side of a rounding edge. At 16 bits 327 is 0.499 percent and 328 is
    // 0.5005, so they read 0 and 1; at 32 bits the edge to 100 lies between 4273492458 and
    // 4273492459. Full reads "FL" at 8 bits, from 254 up, and "100" at the wider ones.
    const Case cases[] = {
        {kImpl8, 0, "0", "0"},
        {kImpl8, 1, "0", "1"},
        {kImpl8, 2, "1", "2"},
        {kImpl8, 127, "50", "127"},
        {kImpl8, 128, "50", "128"},
        {kImpl8, 129, "51", "129"},
        {kImpl8, 252, "99", "252"},
        {kImpl8, 253, "99", "253"},
        {kImpl8, 254, "FL", "254"},
        {kImpl8, 255, "FL", "255"},
        {kImpl16, 327, "0", "327"},
        {kImpl16, 328, "1", "328"},
        {kImpl16, 32768, "50", "32768"},
        {kImpl16, 65207, "99", "65207"},
        {kImpl16, 65208, "100", "65208"},
        {kImpl16, 65535, "100", "65535"},
        {kImpl32, 2147483648u, "50", "2147483648"},
        {kImpl32, 4273492458u, "99", "4273492458"},
        {kImpl32, 4273492459u, "100", "4273492459"},
        {kImpl32, 4294967295u, "100", "4294967295"},
        // A code that is no width reads 0 both ways.
        {0, 77, "0", "0"},
        {9, 77, "0", "0"},
    };
    for (const Case &c : cases)
    {
        // The fill is not zero, 0x4D being 77, so a code that is no width must give 0 by its own
        // rule and not because the bytes are empty.
        BYTE bytes[4] = {0x4D, 0x4D, 0x4D, 0x4D};
        AttributeValueRef value(c.width, bytes);
        if (IsWidthCode(c.width))
        {
            ASSERT_EQ(value.SetRaw(c.stored), c.stored) << "width " << c.width << " value " << c.stored;
        }
        EXPECT_EQ(value.GetRaw(), IsWidthCode(c.width) ? c.stored : 0u)
            << "width " << c.width << " value " << c.stored;
        EXPECT_EQ(value.LevelText().narrow(), c.level) << "width " << c.width << " value " << c.stored;
        EXPECT_EQ(value.RawText().narrow(), c.raw) << "width " << c.width << " value " << c.stored;
    }
    // A default reference has an empty level text, unlike one with an address and an invalid
    // width, which shows "0".
    const AttributeValueRef empty;
    EXPECT_EQ(empty.LevelText().narrow(), "");
    EXPECT_EQ(empty.RawText().narrow(), "0");
    EXPECT_EQ(empty.GetRaw(), 0u);
}

// Every value of the two narrow widths against the table and the rounding it stands for: an 8-bit level
// reads the library's table, with "FL" only at full percent; a 16-bit value never reads "FL".
TEST(AttributeValueRef, EveryEightAndSixteenBitValueReadsItsRoundedPercentage)
{
    struct Case
    {
        DWORD width;
        DWORD maximum;
        const char *full;
    };
    const Case cases[] = {{kImpl8, 0xFF, "FL"}, {kImpl16, 0xFFFF, "100"}};
    for (const Case &c : cases)
    {
        int changes = 0;
        std::string before;
        for (DWORD v = 0; v <= c.maximum; ++v)
        {
            BYTE bytes[4] = {};
            AttributeValueRef value(c.width, bytes);
            ASSERT_EQ(value.SetRaw(v), v) << "width " << c.width;
            // Adding half the maximum before dividing rounds to nearest. At 8 bits a value of 1
            // gives (100 + 128) / 255 = 0 and a value of 2 gives (200 + 128) / 255 = 1.
            const DWORD percent =
                (static_cast<unsigned long long>(v) * 100 + (c.maximum + 1) / 2) / c.maximum;
            const std::string text = value.LevelText().narrow();
            ASSERT_EQ(text, percent == 100 ? c.full : std::to_string(percent))
                << "width " << c.width << " value " << v;
            ASSERT_EQ(value.RawText().narrow(), std::to_string(v)) << "width " << c.width << " value " << v;
            if (c.width == kImpl8)
            {
                ASSERT_STREQ(LevelText(static_cast<BYTE>(v)), text.c_str()) << "level " << v;
            }
            // The first text differs from the empty start string, so "0" counts as a change too
            // and the total is 101, not 100.
            changes += text != before;
            before = text;
        }
        // Every whole percentage from 0 to 100 is reached, each once, in order.
        EXPECT_EQ(changes, 101) << "width " << c.width;
    }
}

} // namespace
