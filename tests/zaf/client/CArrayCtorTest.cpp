/*
 * Tests the typed value array: how it grows, that its elements are copies, insertion and removal
 * by position, and the order in which elements are destroyed.
 */
#include "zaf/client/CArrayCtor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CArrayCtor, GrowsToTwiceItsCapacityOrItsStep)
{
    // Growth takes the larger of twice the capacity and the step: 0 becomes 8, 8 becomes 16 at the
    // ninth Add, 16 becomes 32 at the seventeenth.
    CArrayCtor<DWORD> array(0, 8);
    std::vector<DWORD> capacities;
    for (DWORD i = 0; i < 17; ++i)
    {
        array.Add(i * 10);
        capacities.push_back(array.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<DWORD>{8, 8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32}));
    for (DWORD i = 0; i < 17; ++i)
        EXPECT_EQ(array[i], i * 10) << i;

    CArrayCtor<DWORD> large(32, 8);
    for (DWORD i = 0; i < 33; ++i)
        large.Add(i);
    EXPECT_EQ(large.GetCapacity(), 64u);
}

TEST(CArrayCtor, ValuesAreCopiesThatSurviveGrowth)
{
    CArrayCtor<std::string> array(1, 8);
    std::string text = "first";
    array.Add(text);
    text = "changed";
    // The single slot is taken, so this Add moves "first" to a larger block.
    array.Add("second");
    array.Add("third");
    EXPECT_EQ(array[0], "first");
    EXPECT_EQ(array.GetSize(), 3u);
}

TEST(CArrayCtor, InsertAndRemoveByPosition)
{
    CArrayCtor<int> array;
    array.Add(1);
    array.Add(3);
    EXPECT_TRUE(array.InsertAt(1, 2));
    // Position 3 equals the count and appends; 9 lies past it and is refused.
    EXPECT_TRUE(array.InsertAt(3, 4));
    EXPECT_FALSE(array.InsertAt(9, 5));
    EXPECT_EQ(std::vector<int>(array.Begin(), array.End()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(array.RemoveAt(0));
    EXPECT_FALSE(array.RemoveAt(3));
    EXPECT_EQ(std::vector<int>(array.Begin(), array.End()), (std::vector<int>{2, 3, 4}));
}

TEST(CArrayCtor, RemoveAllDestroysLastFirstAndKeepsTheBlock)
{
    static std::vector<int> destroyed;
    struct Tracked
    {
        int n;
        ~Tracked() { destroyed.push_back(n); }
    };
    CArrayCtor<Tracked> array(4, 8);
    array.Add(Tracked{1});
    array.Add(Tracked{2});
    array.Add(Tracked{3});
    // The temporaries passed to Add have logged their own destruction, so the log is emptied
    // first.
    destroyed.clear();
    array.RemoveAll();
    EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(array.GetSize(), 0u);
    EXPECT_EQ(array.GetCapacity(), 4u);
}
