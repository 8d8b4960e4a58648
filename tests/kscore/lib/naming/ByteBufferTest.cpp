/*
 * Checks the byte range type in both of its roles, owning a zero-filled block or borrowing the
 * caller's bytes. Merging writes straight through to the borrowed vectors, so the tests inspect
 * those rather than the buffer.
 */
#include "kscore/lib/naming/ByteBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
TEST(ByteBuffer, MergeKeepsTheHigherByteWhereBothRangesReach)
{
    std::vector<BYTE> target = {10, 200, 30, 40, 50};
    const std::vector<BYTE> source = {20, 100, 255};
    ByteBuffer buffer(target.data(), target.data() + target.size());
    buffer.MergeHighest(source.data(), source.data() + source.size());
    EXPECT_EQ(target, std::vector<BYTE>({20, 200, 255, 40, 50}));

    // The source is the longer one here, so the merge stops at the target's end and the 255 goes
    // nowhere.
    std::vector<BYTE> shortTarget = {1, 2};
    ByteBuffer small(shortTarget.data(), shortTarget.data() + shortTarget.size());
    small.MergeHighest(source.data(), source.data() + source.size());
    EXPECT_EQ(shortTarget, std::vector<BYTE>({20, 100}));
}

TEST(ByteBuffer, MergeIgnoresAnEmptyOrReversedSource)
{
    std::vector<BYTE> target = {1, 2, 3};
    const std::vector<BYTE> source = {9, 9, 9};
    ByteBuffer buffer(target.data(), target.data() + target.size());
    // Starts two bytes in and ends at the beginning, a range of length -2.
    buffer.MergeHighest(source.data() + 2, source.data());
    buffer.MergeHighest(nullptr, nullptr);
    EXPECT_EQ(target, std::vector<BYTE>({1, 2, 3}));
}

TEST(ByteBuffer, OwnedBlocksAreZeroFilledAndFreedOnRelease)
{
    ByteBuffer buffer(16);
    EXPECT_TRUE(buffer.OwnsBytes());
    ASSERT_EQ(buffer.Size(), 16u);
    for (BYTE *b = buffer.Start(); b != buffer.End(); ++b)
        EXPECT_EQ(*b, 0);
    buffer.Start()[3] = 7;
    buffer.Resize(4);
    EXPECT_EQ(buffer.Size(), 4u);
    // The 7 written at this index is gone: a resize doesn't carry the old contents over.
    EXPECT_EQ(buffer.Start()[3], 0);
    buffer.Release();
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_FALSE(buffer.OwnsBytes());
    EXPECT_EQ(buffer.Start(), nullptr);
}

TEST(ByteBuffer, BorrowedBytesAreNeverOwned)
{
    BYTE bytes[4] = {};
    ByteBuffer buffer(bytes, bytes + 4);
    EXPECT_FALSE(buffer.OwnsBytes());
    EXPECT_EQ(buffer.Size(), 4u);
    ByteBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.Start(), bytes);
    EXPECT_EQ(buffer.Size(), 0u);
    // The bytes are a local array, so a release may only let go of them, not free them.
    moved.Release();
    EXPECT_EQ(moved.Size(), 0u);
}
} // namespace
