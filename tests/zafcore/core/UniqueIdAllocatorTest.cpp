/*
 * Checks an allocator that splits an id into a range, the high word, and a number within it, the
 * low word. Use counts are kept per range and not per id, so AddRefId and ReleaseId act on the
 * whole range.
 */
#include "tests/zafcore/ZafTestObjects.h"

#include "zafcore/core/UniqueIdAllocator.h"

#include <gtest/gtest.h>

namespace {
class UniqueIds : public testing::Test
{
protected:
    TestController controller;
    UniqueIdAllocator ids{&controller};
};

TEST_F(UniqueIds, HandsOutIdsInOrderAndMovesToTheNextRangeWhenOneIsFull)
{
    DWORD id = 99;
    ASSERT_EQ(ids.AllocateId(&id), S_OK);
    EXPECT_EQ(id, 0x00000000u);
    ASSERT_EQ(ids.AllocateId(&id), S_OK);
    EXPECT_EQ(id, 0x00000001u);
    // Two ids are already taken, so counting from 3 makes the last pass the 65535th allocation.
    // Ids start at 0, which makes that one 0xFFFE; 0xFFFF is not handed out.
    for (int n = 3; n <= 65535; ++n)
        ASSERT_EQ(ids.AllocateId(&id), S_OK);
    EXPECT_EQ(id, 0x0000FFFEu); // the 65535th id fills range 0
    EXPECT_EQ(ids.UseCount(0), 65535u);
    ASSERT_EQ(ids.AllocateId(&id), S_OK);
    EXPECT_EQ(id, 0x00010000u); // the 65536th
    EXPECT_EQ(ids.UseCount(1), 1u);
}

TEST_F(UniqueIds, UseCountsRiseAndFallAndNeverGoBelowZero)
{
    DWORD id = 0;
    ids.AllocateId(&id);
    EXPECT_EQ(ids.AddRefId(id), S_OK);
    EXPECT_EQ(ids.UseCount(0), 2u);
    EXPECT_EQ(ids.ReleaseId(id), S_OK);
    EXPECT_EQ(ids.ReleaseId(id), S_OK);
    // One allocation and one AddRefId gave 2, and two releases used them up. The third fails and
    // leaves the count at 0.
    EXPECT_EQ(ids.ReleaseId(id), E_FAIL);
    EXPECT_EQ(ids.UseCount(0), 0u);
    // A range whose count returned to 0 is not reopened: ids are not reused.
    ids.AllocateId(&id);
    EXPECT_EQ(id, 0x00000001u);
    EXPECT_EQ(ids.ReleaseId(0x00050000), E_FAIL);
}

TEST_F(UniqueIds, IdsOutsideTheRangesAreRefusedAndChangeNothing)
{
    // The first two have high word 0x00FF, range 255, one past the last range 254.
    const DWORD outside[] = {0x00FF0000, 0x00FF1234, 0x01000000, 0xFFFF0000, 0xFFFFFFFF};
    for (DWORD id : outside)
    {
        EXPECT_EQ(ids.AddRefId(id), E_INVALIDARG) << std::hex << id;
        EXPECT_EQ(ids.ReleaseId(id), E_INVALIDARG) << std::hex << id;
    }
    // The id was never allocated, yet its range count rises from 0 to 1.
    EXPECT_EQ(ids.AddRefId(0x00FE0000), S_OK); // the last range
    EXPECT_EQ(ids.UseCount(254), 1u);
    DWORD id = 99;
    ids.AllocateId(&id);
    EXPECT_EQ(id, 0u);
}
} // namespace
