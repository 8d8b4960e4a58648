/*
 * Checks a bit field that is stored in 32-bit words and grows in blocks of words. Changing a bit
 * beyond the end makes the field grow, whereas reading one there just gives false. The searches
 * share a position kept in the field: FindFirst sets it, FindNext goes on from it, and assigning
 * to the field starts it over. The tests therefore look at the word count as well as the bits, and
 * call the searches in a fixed order.
 */
#include "kscore/lib/util/TBitField.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Lists the set bits through IsSet alone, so it doesn't move the search position and works on a
// const field.
std::vector<DWORD> SetBits(const TBitField &field)
{
    std::vector<DWORD> bits;
    for (DWORD i = 0; i < field.BitCount(); ++i)
    {
        if (field.IsSet(i))
            bits.push_back(i);
    }
    return bits;
}

TEST(TBitField, SizeIsRoundedUpToTheGrowthBlock)
{
    struct Case
    {
        DWORD bits;
        DWORD block;
        DWORD words;
    };
    // Bits are rounded up to words, and words to a multiple of the block: 1025 bits need 33 words,
    // which become 64 with a block of 32. A block of 0 works like 1, so 10 bits take one word.
    const Case cases[] = {{100, 32, 32}, {0, 32, 0}, {1, 1, 1}, {33, 1, 2}, {1025, 32, 64}, {10, 0, 1}};
    for (const Case &c : cases)
    {
        const TBitField field(c.bits, c.block);
        EXPECT_EQ(field.WordCount(), c.words) << c.bits << " bits, block " << c.block;
        EXPECT_EQ(field.BitCount(), std::uint64_t(c.words) * 32) << c.bits << " bits, block " << c.block;
        EXPECT_EQ(field.CountSet(), 0u);
    }
}

TEST(TBitField, BitsBeyondTheFieldReadClearAndGrowItWhenChanged)
{
    TBitField field;
    EXPECT_FALSE(field.IsSet(5));
    EXPECT_EQ(field.WordCount(), 0u);
    EXPECT_TRUE(field.Set(5));
    EXPECT_EQ(field.WordCount(), 32u);
    EXPECT_TRUE(field.IsSet(5));
    // Clearing grows the field as well: bit 2000 lies in word 62, so 63 words are needed, rounded
    // up to 64.
    EXPECT_FALSE(field.Clear(2000));
    EXPECT_EQ(field.WordCount(), 64u);
    // Toggle returns the new state of the bit: set the first time, clear the second.
    EXPECT_TRUE(field.Toggle(3000));
    EXPECT_FALSE(field.Toggle(3000));
    EXPECT_TRUE(field.SetTo(7, true));
    EXPECT_EQ(SetBits(field), std::vector<DWORD>({5, 7}));
}

TEST(TBitField, RangesChangeExactlyTheirBits)
{
    TBitField field(64, 1);
    // Both ends are included, and the range crosses from the first word into the second.
    field.SetRange(30, 33);
    EXPECT_EQ(SetBits(field), std::vector<DWORD>({30, 31, 32, 33}));

    field.SetAll();
    field.ClearRange(0, 31);
    EXPECT_FALSE(field.IsSet(31));
    EXPECT_TRUE(field.IsSet(32));
    EXPECT_EQ(field.CountSet(), 32u);

    field.ClearAll();
    field.SetRange(3, 5);
    field.ToggleRange(4, 40);
    // Bits 4 and 5 go off and 6 to 40 come on, which is 35 bits; with bit 3 still set that makes
    // 36.
    EXPECT_EQ(field.CountSet(), 36u);
    EXPECT_TRUE(field.IsSet(3));
    EXPECT_FALSE(field.IsSet(5));
    EXPECT_TRUE(field.IsSet(40));

    field.ClearAll();
    // A range whose end lies before its start changes nothing.
    field.SetRange(10, 9);
    EXPECT_EQ(field.CountSet(), 0u);
    field.SetRange(100, 200);
    // Bit 200 lies in word 6, so seven words are enough with a block of one.
    EXPECT_EQ(field.WordCount(), 7u);
    EXPECT_EQ(field.CountSet(), 101u);
    EXPECT_EQ(field.FindFirst(true), 100u);
    EXPECT_EQ(field.FindLast(true), 200u);
}

TEST(TBitField, InvertFlipsEveryBit)
{
    TBitField field(64, 1);
    field.Set(0);
    field.Invert();
    EXPECT_EQ(field.CountSet(), 63u);
    EXPECT_EQ(field.FindFirst(false), 0u);
}

TEST(TBitField, SearchesWalkTheMatchingBits)
{
    TBitField field;
    for (DWORD bit : {3u, 40u, 41u})
        field.Set(bit);
    EXPECT_EQ(field.FindFirst(true), 3u);
    EXPECT_EQ(field.FindNext(true), 40u);
    EXPECT_EQ(field.FindNext(true), 41u);
    EXPECT_EQ(field.FindNext(true), TBitField::kNone);
    EXPECT_EQ(field.FindLast(true), 41u);

    // Starts the search over, now for clear bits; it then passes over the set bit 3, from 2 to 4.
    EXPECT_EQ(field.FindFirst(false), 0u);
    EXPECT_EQ(field.FindNext(false), 1u);
    EXPECT_EQ(field.FindNext(false), 2u);
    EXPECT_EQ(field.FindNext(false), 4u);
    EXPECT_EQ(field.FindLast(false), field.BitCount() - 1);
}

TEST(TBitField, SearchesWithoutAMatchAnswerNone)
{
    TBitField empty;
    EXPECT_EQ(empty.FindFirst(true), TBitField::kNone);
    EXPECT_EQ(empty.FindLast(true), TBitField::kNone);
    // A field without words has no clear bits to find either.
    EXPECT_EQ(empty.FindLast(false), TBitField::kNone);

    TBitField clear(64);
    EXPECT_EQ(clear.FindFirst(true), TBitField::kNone);
    EXPECT_EQ(clear.FindLast(true), TBitField::kNone);
    EXPECT_EQ(clear.CountSet(), 0u);

    TBitField full(64, 1);
    full.SetAll();
    EXPECT_EQ(full.FindFirst(false), TBitField::kNone);
    EXPECT_EQ(full.FindLast(false), TBitField::kNone);
}

TEST(TBitField, CopiesTakeSizeAndBitsAndRestartSearches)
{
    TBitField original(64, 2);
    original.Set(1);
    original.Set(50);
    const TBitField copy(original);
    EXPECT_EQ(copy.WordCount(), original.WordCount());
    EXPECT_EQ(copy.BlockWords(), 2u);
    EXPECT_EQ(SetBits(copy), SetBits(original));

    TBitField assigned(4096, 4);
    assigned.Set(4000);
    // Leaves the search position at 4000, so that the assignment has something to reset.
    EXPECT_EQ(assigned.FindFirst(true), 4000u);
    assigned = original;
    EXPECT_EQ(assigned.WordCount(), original.WordCount());
    // A copy takes over the block size, but assignment keeps the target's own: two words now, with
    // a block of four.
    EXPECT_EQ(assigned.BlockWords(), 4u);
    EXPECT_EQ(SetBits(assigned), std::vector<DWORD>({1, 50}));
    // Without the restart the search would go on after 4000 and miss bit 1.
    EXPECT_EQ(assigned.FindNext(true), 1u);

    assigned = TBitField();
    EXPECT_EQ(assigned.WordCount(), 0u);
    EXPECT_FALSE(assigned.IsSet(1));
}
} // namespace
