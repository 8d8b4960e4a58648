/*
 * Checks who owns the elements of an InterfaceArray by watching reference counts and the order of
 * releases. A LoggedObject starts with no references, so the first Add brings it to 1 and makes
 * the array its only owner. When its last reference goes, its name is appended to the fixture's
 * list, which the tests compare with the expected order. Copying, appending, moving and removing
 * are each checked against these counts.
 */
#include "zaf/client/InterfaceArray.h"

#include "FakeFramework.h"

#include <gtest/gtest.h>

namespace {
struct Fixture
{
    // Objects write here as they die, so in each test the fixture is declared before the arrays
    // and outlives them.
    std::vector<std::string> released;
    LoggedObject *make(const std::string &name) { return new LoggedObject(&released, name); }
};
} // namespace

TEST(InterfaceArray, AddHoldsAReferenceAndNullNeedsNone)
{
    Fixture f;
    LoggedObject *a = f.make("a");
    {
        InterfaceArray<IUnknown> array;
        array.Add(a);
        array.Add(nullptr);
        EXPECT_EQ(a->refs, 1u);
        EXPECT_EQ(array.GetSize(), 2u);
        EXPECT_EQ(array[0], a);
        EXPECT_EQ(array[1], nullptr);
    }
    EXPECT_EQ(f.released, (std::vector<std::string>{"a"}));
}

TEST(InterfaceArray, DestructionReleasesLastFirstSkippingNullSlots)
{
    Fixture f;
    {
        InterfaceArray<IUnknown> array;
        array.Add(f.make("0"));
        array.Add(nullptr);
        array.Add(f.make("2"));
        array.Add(f.make("3"));
    }
    EXPECT_EQ(f.released, (std::vector<std::string>{"3", "2", "0"}));
}

TEST(InterfaceArray, UsualSettingsAreCapacity32DoublingByEight)
{
    InterfaceArray<IUnknown> array;
    EXPECT_EQ(array.GetCapacity(), 32u);
    EXPECT_EQ(array.GetGrowStep(), 8u);
    EXPECT_TRUE(array.OwnsElements());
    // Doubling a capacity of 0 would stay at 0; the first Add reaches 8, the grow step.
    IUnknownArray empty(0);
    empty.Add(nullptr);
    EXPECT_EQ(empty.GetCapacity(), 8u);
}

TEST(InterfaceArray, RemoveReleasesOnlyTheFirstOccurrence)
{
    Fixture f;
    LoggedObject *a = f.make("a");
    InterfaceArray<IUnknown> array;
    array.Add(a);
    array.Add(a);
    // One reference for each slot, even when two slots hold the same pointer.
    EXPECT_EQ(a->refs, 2u);
    EXPECT_TRUE(array.Remove(a));
    EXPECT_EQ(a->refs, 1u);
    EXPECT_EQ(array.GetSize(), 1u);
    EXPECT_EQ(array.Find(a), 0);
    EXPECT_TRUE(f.released.empty());
}

TEST(InterfaceArray, RemoveAtReleasesAndClosesTheGap)
{
    Fixture f;
    InterfaceArray<IUnknown> array;
    LoggedObject *c = f.make("c");
    array.Add(f.make("a"));
    array.Add(f.make("b"));
    array.Add(c);
    array.RemoveAt(1);
    EXPECT_EQ(f.released, (std::vector<std::string>{"b"}));
    EXPECT_EQ(array.GetSize(), 2u);
    EXPECT_EQ(array[1], c);
    // c slid from index 2 to 1 when b went, so the same index now removes c.
    array.RemoveAt(1);
    EXPECT_EQ(array.GetSize(), 1u);
    EXPECT_EQ(f.released, (std::vector<std::string>{"b", "c"}));
}

TEST(InterfaceArray, RemoveRangeWithDestroyReleasesHighestFirst)
{
    Fixture f;
    InterfaceArray<IUnknown> array;
    for (const char *name : {"0", "1", "2", "3"})
        array.Add(f.make(name));
    // The end is exclusive: 1 to 3 removes elements 1 and 2 and leaves 0 and 3.
    EXPECT_TRUE(array.RemoveRange(1, 3, true));
    EXPECT_EQ(f.released, (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(array.GetSize(), 2u);
    array.RemoveAll();
    EXPECT_EQ(f.released, (std::vector<std::string>{"2", "1", "3", "0"}));
}

TEST(InterfaceArray, CopiesAndAppendsTakeReferencesOfTheirOwn)
{
    Fixture f;
    LoggedObject *a = f.make("a");
    LoggedObject *b = f.make("b");
    {
        InterfaceArray<IUnknown> source;
        source.Add(a);
        source.Add(nullptr);
        InterfaceArray<IUnknown> copy(source);
        EXPECT_EQ(copy.GetSize(), 2u);
        EXPECT_EQ(copy.GetCapacity(), source.GetCapacity());
        EXPECT_EQ(a->refs, 2u);

        InterfaceArray<IUnknown> appended;
        appended.Add(b);
        appended.AppendArray(source);
        EXPECT_EQ(a->refs, 3u);
        IUnknown *items[] = {b, a};
        // The array now holds b, a, null, b, a. Object a is counted once in source, once in copy
        // and twice here, which makes 4.
        appended.Append(2, items);
        EXPECT_EQ(appended.GetSize(), 5u);
        EXPECT_EQ(a->refs, 4u);
        EXPECT_EQ(b->refs, 2u);
    }
    // Each object is logged once, although several arrays held it: b goes with appended, a with
    // the last of the three arrays to be destroyed.
    EXPECT_EQ(f.released.size(), 2u);
}

TEST(InterfaceArray, InsertRangeCountsCopiedElementsButNotMovedOnes)
{
    Fixture f;
    LoggedObject *a = f.make("a");
    LoggedObject *b = f.make("b");
    InterfaceArray<IUnknown> source;
    source.Add(a);
    source.Add(b);
    InterfaceArray<IUnknown> copied;
    EXPECT_TRUE(copied.InsertRange(0, source, 0, 2, false));
    EXPECT_EQ(a->refs, 2u);
    InterfaceArray<IUnknown> moved;
    // With true the references change hands: the source slots become null and the count stays at
    // 2, one for copied and one for moved. Were the slots left filled, source would later release
    // references it had given away.
    EXPECT_TRUE(moved.InsertRange(0, source, 0, 2, true));
    EXPECT_EQ(a->refs, 2u);
    EXPECT_EQ(source[0], nullptr);
    EXPECT_EQ(moved[1], b);
}
