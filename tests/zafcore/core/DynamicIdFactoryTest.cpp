/*
 * Checks how DynamicIdFactoryImpl numbers GUID families as categories, finds the GUID again from
 * the number, and turns an id into text. The fixture builds a fresh factory for each test, so
 * numbering starts over: the null GUID holds category 0 and the first family asked for gets 1.
 * Run-time ids count up from a start value of their own.
 */
#include "tests/zafcore/ZafTestObjects.h"

#include "zafcore/core/DynamicIdFactoryImpl.h"

#include <gtest/gtest.h>

namespace {
constexpr GUID kFrameworkFamily = MakeGuid("{E577E7E8-27EA-4F2A-879F-576782F7F0FA}");
constexpr GUID kOtherFamily = MakeGuid("{5E7A1D3C-0005-4000-8000-00000000F00D}");

class DynamicIdFactory : public testing::Test
{
protected:
    TestController controller;
    DynamicIdFactoryImpl ids{&controller};
};

TEST_F(DynamicIdFactory, TheNullGuidOwnsCategoryZeroAndFamiliesFollowInOrder)
{
    WORD category = 99;
    ASSERT_EQ(ids.GetId(&GUID_NULL, &category), S_OK);
    EXPECT_EQ(category, 0);
    ASSERT_EQ(ids.GetId(&kFrameworkFamily, &category), S_OK);
    EXPECT_EQ(category, 1);
    ids.GetId(&kOtherFamily, &category);
    EXPECT_EQ(category, 2);
    GUID copy = kFrameworkFamily; // equal GUIDs name one family wherever they are stored
    ids.GetId(&copy, &category);
    EXPECT_EQ(category, 1);
}

TEST_F(DynamicIdFactory, GivesTheStoredGuidOfACategory)
{
    WORD category = 0;
    ids.GetId(&kFrameworkFamily, &category);
    const GUID *family = nullptr;
    ASSERT_EQ(ids.GetGuid(1, &family), S_OK);
    EXPECT_EQ(*family, kFrameworkFamily);
    ids.GetId(&kOtherFamily, &category); // the first pointer stays valid
    EXPECT_EQ(*family, kFrameworkFamily);

    // Starts as a real address, so the null check shows that the failing call clears its result.
    // Categories 0 to 2 are taken here, which makes 3 the first unknown one.
    const GUID *none = &kOtherFamily;
    EXPECT_EQ(ids.GetGuid(3, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(DynamicIdFactory, RunTimeIdsCountUpFromFFF80000)
{
    DWORD first = 0, second = 0;
    ASSERT_EQ(ids.NewRunTimeId(&first), S_OK);
    ASSERT_EQ(ids.NewRunTimeId(&second), S_OK);
    EXPECT_EQ(first, 0xFFF80000u);
    EXPECT_EQ(second, 0xFFF80001u);
}

TEST_F(DynamicIdFactory, IdTexts)
{
    WORD category = 0;
    ids.GetId(&kFrameworkFamily, &category);
    // The high word is the category and the low word the number inside it, both in hex: 0x0001001A
    // reads as category 1, number 1a. With the top bit set, the high word is printed bare, with no
    // family.
    struct Case
    {
        DWORD id;
        const char *text;
    } cases[] = {
        {0x80110003, "{8011, 3} "},
        {0x8003FFFF, "{8003, ffff} "},
        {0xFFF80000, "{fff8, 0} "},
        {0x0001001A, "{{E577E7E8-27EA-4F2A-879F-576782F7F0FA} (1), 1a} "},
        {0x00000000, "{{00000000-0000-0000-0000-000000000000} (0), 0} "},
        {0x7ABC0010, "{ (7abc), 10} "}, // unknown category: no GUID
    };
    for (const Case &c : cases)
    {
        ORX::String text("stale");
        ASSERT_EQ(ids.GetIdText(c.id, &text), S_OK);
        EXPECT_EQ(text.narrow(), c.text) << std::hex << c.id;
    }
}
} // namespace
