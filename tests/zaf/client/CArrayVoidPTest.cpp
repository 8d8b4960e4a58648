/*
 * Tests the untyped pointer array beneath its growth, removal and range operations. A subclass
 * overrides DestroyRange to note the index ranges it is given, so the tests see when the array
 * would destroy elements without any real objects. Slots hold small numbers dressed as pointers,
 * and the expected capacities pin down exactly when the block is reallocated and to what size.
 * Ranges are half-open throughout: from is included, to is not.
 */
#include "zaf/client/CArrayVoidP.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A plain array that records every range it is asked to destroy.
class RecordingArray final : public CArrayVoidP
{
public:
    using CArrayVoidP::CArrayVoidP;
    ~RecordingArray() override = default;
    // Only notes the range; the pointers are made-up numbers and must not be freed.
    void DestroyRange(DWORD from, DWORD to) override { destroyed.push_back({from, to}); }
    std::vector<std::pair<DWORD, DWORD>> destroyed;
};

// Turns a small number into a pointer value that is compared but never dereferenced.
void *P(int n)
{
    return reinterpret_cast<void *>(static_cast<std::uintptr_t>(n));
}

std::vector<void *> contents(const CArrayVoidP &a)
{
    return {a.Begin(), a.End()};
}
} // namespace

TEST(CArrayVoidP, GrowthFollowsDoublingOrStep)
{
    struct Case
    {
        const char *name;
        DWORD capacity, step;
        bool doubling;
        int adds;
        std::vector<DWORD> capacities; // after each Add
    };
    // Doubling takes the larger of twice the capacity and the step: 3 becomes max(6, 8) = 8, then
    // 16, while 10 becomes 20. Stepping adds the step each time: 0, 3, 6.
    const Case cases[] = {
        {"doubling, step 0 becomes 8",
         0,
         0,
         true,
         17,
         {8, 8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32}},
        {"doubling from 3 with step 8", 3, 8, true, 9, {3, 3, 3, 8, 8, 8, 8, 8, 16}},
        {"doubling from 10 with step 8", 10, 8, true, 11, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20}},
        {"stepping by 8", 8, 8, false, 17, {8, 8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 24}},
        {"stepping by 3 from 0", 0, 3, false, 4, {3, 3, 3, 6}},
    };
    for (const Case &c : cases)
    {
        // The arguments are capacity, initial size, step, owning and doubling.
        RecordingArray a(c.capacity, 0, c.step, false, c.doubling);
        std::vector<DWORD> seen;
        for (int i = 0; i < c.adds; ++i)
        {
            a.Add(P(i + 1));
            seen.push_back(a.GetCapacity());
        }
        EXPECT_EQ(seen, c.capacities) << c.name;
        EXPECT_EQ(a.GetSize(), DWORD(c.adds)) << c.name;
        EXPECT_EQ(a[DWORD(c.adds - 1)], P(c.adds)) << c.name;
    }
}

TEST(CArrayVoidP, InitialSizeGivesNullSlotsAndRoundsCapacityUpToTheStep)
{
    // The initial size of 10 exceeds the capacity of 4, so the capacity is worked out anew from
    // the size.
    RecordingArray a(4, 10, 8, false, false);
    EXPECT_EQ(a.GetSize(), 10u);
    EXPECT_EQ(a.GetCapacity(), 16u); // (10 / 8 + 1) * 8
    for (DWORD i = 0; i < 10; ++i)
        EXPECT_EQ(a[i], nullptr) << i;
    RecordingArray doubling(4, 10, 8, false, true);
    EXPECT_EQ(doubling.GetCapacity(), 16u); // max(2 * 4, 16)
}

TEST(CArrayVoidP, InsertAtAppendsAtCountAndRefusesPastIt)
{
    RecordingArray a(8, 0, 8, false, true);
    a.Add(P(1));
    a.Add(P(3));
    EXPECT_TRUE(a.InsertAt(1, P(2)));
    EXPECT_TRUE(a.InsertAt(3, P(4)));
    EXPECT_EQ(contents(a), (std::vector<void *>{P(1), P(2), P(3), P(4)}));
    // The count is 4, so position 4 would still append, but 5 would leave a gap. The refused call
    // changes nothing.
    EXPECT_FALSE(a.InsertAt(5, P(9)));
    EXPECT_EQ(contents(a), (std::vector<void *>{P(1), P(2), P(3), P(4)}));
    EXPECT_TRUE(a.InsertAt(0, P(0)));
    EXPECT_EQ(contents(a), (std::vector<void *>{P(0), P(1), P(2), P(3), P(4)}));
}

TEST(CArrayVoidP, InsertAtIntoAFullArrayGrowsIt)
{
    RecordingArray a(2, 0, 8, false, true);
    a.Add(P(1));
    a.Add(P(2));
    EXPECT_TRUE(a.InsertAt(0, P(0)));
    // The full block of 2 grows as it does for Add: max(2 * 2, 8).
    EXPECT_EQ(a.GetCapacity(), 8u);
    EXPECT_EQ(contents(a), (std::vector<void *>{P(0), P(1), P(2)}));
}

TEST(CArrayVoidP, RemoveRangeChecksItsBoundsAndDestroysOnlyWhenOwning)
{
    struct Case
    {
        const char *name;
        DWORD from, to;
        // destroy is what the caller asks for, owns is how the array was made, ok is the expected
        // answer.
        bool destroy, owns, ok;
        std::vector<void *> left;
        std::vector<std::pair<DWORD, DWORD>> destroyed;
    };
    // DestroyRange is called only if the caller asks for it and the array owns its elements; the
    // slots go in either case. Range 1 to 3 takes out P(2) and P(3). An empty, reversed or
    // overlong range is refused as a whole.
    const Case cases[] = {
        {"empty range", 2, 2, true, true, false, {P(1), P(2), P(3), P(4)}, {}},
        {"past the end", 0, 5, true, true, false, {P(1), P(2), P(3), P(4)}, {}},
        {"reversed", 3, 1, true, true, false, {P(1), P(2), P(3), P(4)}, {}},
        {"middle, owning, destroy", 1, 3, true, true, true, {P(1), P(4)}, {{1, 3}}},
        {"middle, owning, keep", 1, 3, false, true, true, {P(1), P(4)}, {}},
        {"tail, not owning, destroy", 2, 4, true, false, true, {P(1), P(2)}, {}},
        {"everything", 0, 4, true, true, true, {}, {{0, 4}}},
    };
    for (const Case &c : cases)
    {
        RecordingArray a(8, 0, 8, c.owns, true);
        for (int i = 1; i <= 4; ++i)
            a.Add(P(i));
        EXPECT_EQ(a.RemoveRange(c.from, c.to, c.destroy), c.ok) << c.name;
        EXPECT_EQ(contents(a), c.left) << c.name;
        EXPECT_EQ(a.destroyed, c.destroyed) << c.name;
    }
}

TEST(CArrayVoidP, RemoveTakesOnlyTheFirstSlotHoldingThePointer)
{
    RecordingArray a(8, 0, 8, true, true);
    a.Add(P(1));
    a.Add(P(2));
    a.Add(P(1));
    EXPECT_EQ(a.Find(P(1)), 0);
    EXPECT_TRUE(a.Remove(P(1)));
    EXPECT_EQ(contents(a), (std::vector<void *>{P(2), P(1)}));
    // Removing a pointer means removing the range of its one slot, here 0 to 1, and this array
    // owns its elements.
    EXPECT_EQ(a.destroyed, (std::vector<std::pair<DWORD, DWORD>>{{0, 1}}));
    EXPECT_EQ(a.Find(P(1)), 1);
    EXPECT_FALSE(a.Remove(P(7)));
    EXPECT_EQ(a.Find(P(7)), -1);
}

TEST(CArrayVoidP, RemoveAllDestroysEverythingAndKeepsTheBlock)
{
    // Not owning, yet RemoveAll below still calls DestroyRange for all five, unlike RemoveRange.
    RecordingArray a(8, 0, 8, false, true);
    for (int i = 1; i <= 5; ++i)
        a.Add(P(i));
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_EQ(a.GetCapacity(), 8u);
    EXPECT_EQ(a.destroyed, (std::vector<std::pair<DWORD, DWORD>>{{0, 5}}));
}

TEST(CArrayVoidP, ElementAtGrowsToTheIndex)
{
    RecordingArray a(4, 0, 8, false, true);
    a.Add(P(1));
    // Index 9 lies past the count, so the array grows to 10 slots and the new ones are null. The
    // address points into the block, so use it before anything makes the array grow again.
    void **slot = a.ElementAt(9);
    EXPECT_EQ(a.GetSize(), 10u);
    EXPECT_EQ(a.GetCapacity(), 17u); // max(2 * 4, 9 + 8)
    EXPECT_EQ(*slot, nullptr);
    *slot = P(10);
    EXPECT_EQ(a[9], P(10));
    EXPECT_EQ(a[0], P(1));
    // An index within the count gives the address of the existing slot and changes nothing.
    EXPECT_EQ(a.ElementAt(0), a.Begin());

    RecordingArray stepping(4, 0, 8, false, false);
    stepping.ElementAt(4);
    EXPECT_EQ(stepping.GetCapacity(), 12u); // 4 + 8
    EXPECT_EQ(stepping.GetSize(), 5u);
}

TEST(CArrayVoidP, SetSizeShrinksTheBlockOnlyWhenMostlyEmpty)
{
    struct Case
    {
        const char *name;
        DWORD newSize;
        DWORD capacity;
        std::vector<std::pair<DWORD, DWORD>> destroyed;
    };
    // A quarter of 512 is 128: 99 lies below it and halves the block, 128 itself does not. Size 50
    // is also below a quarter of 256, but one call halves only once. Growing to 200 needs no new
    // block, and only slots that are cut off are destroyed.
    const Case cases[] = {
        {"same size", 100, 512, {}},
        {"to 50: a quarter used, halved", 50, 256, {{50, 100}}},
        {"to 200: grows within the block", 200, 512, {}},
        {"to 128 of 150: not below a quarter", 128, 512, {{128, 150}}},
        {"to 99: below a quarter, halved", 99, 256, {{99, 100}}},
    };
    for (const Case &c : cases)
    {
        RecordingArray a(512, 0, 8, true, true);
        for (int i = 1; i <= 100; ++i)
            a.Add(P(i));
        // A hundred elements are too few to shrink to 128, so this case starts with 150.
        if (c.newSize == 128)
        {
            for (int i = 101; i <= 150; ++i)
                a.Add(P(i));
        }
        a.destroyed.clear();
        a.SetSize(c.newSize);
        EXPECT_EQ(a.GetSize(), c.newSize) << c.name;
        EXPECT_EQ(a.GetCapacity(), c.capacity) << c.name;
        EXPECT_EQ(a.destroyed, c.destroyed) << c.name;
        EXPECT_EQ(a[0], P(1)) << c.name;
        // The last element that must survive: the smaller of the new size and the old count. For
        // 200 that is slot 99, and the slots after it are new.
        const DWORD lastKept = std::min<DWORD>(c.newSize, c.newSize == 128 ? 150 : 100);
        EXPECT_EQ(a[lastKept - 1], P(int(lastKept))) << c.name;
        if (c.newSize == 200)
        {
            EXPECT_EQ(a[199], nullptr) << c.name;
        }
    }
}

TEST(CArrayVoidP, SetSizeHalvesOnlyWhenHalfTheBlockStillHoldsAStep)
{
    RecordingArray a(64, 0, 40, false, true);
    for (int i = 1; i <= 20; ++i)
        a.Add(P(i));
    a.SetSize(2); // 2 < 16, but 32 < 40
    EXPECT_EQ(a.GetCapacity(), 64u);
}

TEST(CArrayVoidP, AppendArrayReallocatesEvenWhenItWouldJustFit)
{
    RecordingArray a(6, 0, 8, false, true);
    RecordingArray b(4, 0, 8, false, true);
    for (int i = 1; i <= 4; ++i)
        a.Add(P(i));
    b.Add(P(5));
    b.Add(P(6));
    a.AppendArray(b);                // 4 + 2 == 6
    EXPECT_EQ(a.GetCapacity(), 16u); // 6 + 2 + 8
    EXPECT_EQ(contents(a), (std::vector<void *>{P(1), P(2), P(3), P(4), P(5), P(6)}));
    EXPECT_EQ(contents(b), (std::vector<void *>{P(5), P(6)}));

    RecordingArray roomy(32, 0, 8, false, true);
    // 0 + 2 is well below 32, so the block stays. The case above shows that a sum equal to the
    // capacity already counts as too large.
    roomy.AppendArray(b);
    EXPECT_EQ(roomy.GetCapacity(), 32u);
}

TEST(CArrayVoidP, InsertRangeCopiesOrMovesASourceRange)
{
    RecordingArray source(8, 0, 8, true, true);
    for (int i = 10; i <= 14; ++i)
        source.Add(P(i));

    RecordingArray copy(2, 0, 8, true, true);
    copy.Add(P(1));
    copy.Add(P(2));
    // Takes slots 1 to 3 of the source and places them before P(2), which moves up to index 4.
    EXPECT_TRUE(copy.InsertRange(1, source, 1, 4, false));
    EXPECT_EQ(contents(copy), (std::vector<void *>{P(1), P(11), P(12), P(13), P(2)}));
    EXPECT_EQ(copy.GetCapacity(), 10u); // max(5, 2 + 8)
    EXPECT_EQ(source[1], P(11));

    RecordingArray move(8, 0, 8, true, true);
    // With the last argument true the pointers move: the source's slots become null, so two owning
    // arrays do not hold the same pointers. The source keeps its count of 5.
    EXPECT_TRUE(move.InsertRange(0, source, 3, 5, true));
    EXPECT_EQ(contents(move), (std::vector<void *>{P(13), P(14)}));
    EXPECT_EQ(contents(source), (std::vector<void *>{P(10), P(11), P(12), nullptr, nullptr}));
}

TEST(CArrayVoidP, InsertRangeRefusesBadRanges)
{
    RecordingArray source(8, 0, 8, true, true);
    source.Add(P(1));
    source.Add(P(2));
    RecordingArray a(8, 0, 8, true, true);
    a.Add(P(7));
    // Each refusal breaks one rule only: position 2 with a count of 1, a source range without
    // slots, and a source range to 3 with a count of 2.
    EXPECT_FALSE(a.InsertRange(2, source, 0, 1, false)) << "past the count";
    EXPECT_FALSE(a.InsertRange(0, source, 1, 1, false)) << "empty source range";
    EXPECT_FALSE(a.InsertRange(0, source, 1, 3, false)) << "past the source's count";
    EXPECT_EQ(contents(a), (std::vector<void *>{P(7)}));
}

TEST(CArrayVoidP, InsertRangeFromItselfInsertsTheOldSlots)
{
    RecordingArray a(4, 0, 8, true, true);
    for (int i = 1; i <= 3; ++i)
        a.Add(P(i));
    // Source and target are the same array, and making room shifts P(2) and P(3). The inserted
    // slots must still be the old 1, 2, 3, and despite the move flag none becomes null.
    EXPECT_TRUE(a.InsertRange(1, a, 0, 3, true));
    EXPECT_EQ(contents(a), (std::vector<void *>{P(1), P(1), P(2), P(3), P(2), P(3)}));
}
