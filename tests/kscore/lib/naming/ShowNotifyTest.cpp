/*
 * Checks that a show notification id carries in its high word the category that the framework's id
 * factory gives the family's GUID, and the notification's number in its low word, so number 20
 * becomes (category << 16) | 20.
 */
#include "kscore/lib/naming/ShowNotify.h"

#include "tests/zafcore/messages/MessageWorld.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

namespace {
TEST(ShowNotify, IdsCarryTheCategoryTheFrameworkGivesTheShowFamily)
{
    TestFramework();
    IDynamicIdFactory *ids = GetDynamicIdFactory();
    ASSERT_NE(ids, nullptr);
    constexpr GUID family = MakeGuid("{A30B6430-83BC-11D3-9202-54CEED000000}");
    WORD expected = 0;
    ASSERT_EQ(ids->GetId(&family, &expected), S_OK);
    WORD category = 0;
    EXPECT_EQ(*GetShowNotifyCategory(&category), expected);
    EXPECT_NE(category, 0);
    WORD core = 0;
    EXPECT_NE(*GetKestraneIdCategory(&core), category);
    EXPECT_EQ(ShowNotifyId(0), static_cast<DWORD>(expected) << 16);
    EXPECT_EQ(ShowNotifyId(20), (static_cast<DWORD>(expected) << 16) | 20);
}
} // namespace
