#include "kscore/model/AttributeValueRef.h"

#include "kscore/model/AttributeTypes.h"

#include <gtest/gtest.h>

namespace {

struct PercentCase
{
    DWORD width;
    LONG percent;
    DWORD stored;
};

TEST(AttributeValueRef, SetPercentStoresTheNearestStepAndClampsAtEveryWidth)
{
    const PercentCase cases[] = {
        {kImpl8, 50, 128},  {kImpl16, 50, 32768},  {kImpl32, 50, 2147483647},
        {kImpl8, 150, 255}, {kImpl16, 150, 65535}, {kImpl32, 150, 4294967295u},
        {kImpl8, -10, 0},   {kImpl16, -10, 0},     {kImpl32, -10, 0},
        {kImpl8, 100, 255}, {kImpl16, 100, 65535}, {kImpl32, 100, 4294967295u},
        {kImpl8, 1, 3},     {kImpl16, 1, 655},     {kImpl32, 0, 0},
    };
    for (const PercentCase &c : cases)
    {
        BYTE bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        AttributeValueRef value(c.width, bytes);
        EXPECT_EQ(value.SetPercent(c.percent), c.stored) << "width " << c.width << " percent " << c.percent;
        EXPECT_EQ(value.Stored(), c.stored) << "width " << c.width << " percent " << c.percent;
    }
}

TEST(AttributeValueRef, GetPercentRoundsToTheNearestPercent)
{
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
    EXPECT_EQ(wide.AddRaw(1), 0u);
    EXPECT_EQ(wide.Stored(), 0xDEADBEEFu);
}

TEST(AttributeValueRef, TextIsReadAsANumberRawOrAsAPercentage)
{
    BYTE bytes[2] = {};
    AttributeValueRef value(kImpl8, bytes);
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
    sixteen.SetRaw(0x80FF);
    eight.Assign(sixteen);
    EXPECT_EQ(eight.Stored(), 0x80u);
}

} // namespace
