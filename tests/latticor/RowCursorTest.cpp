/*
 * Checks the arithmetic of the row cursor and the row range on plain numbers, without a window.
 */
#include "latticor/RowCursor.h"

#include <gtest/gtest.h>

namespace {

using namespace NKGrid;

TEST(RowCursor, UniformCursorWalksRowsOfOneHeight)
{
    UniformRowPosCursor cursor(3, 6, 40, 17);
    EXPECT_EQ(cursor.GetCellIndex(), 3);
    EXPECT_EQ(cursor.YStart(), 40);
    EXPECT_EQ(cursor.YEnd(), 57);
    EXPECT_EQ(cursor.Next(), 57);
    EXPECT_EQ(cursor.YEnd(), 74);
    EXPECT_EQ(cursor.GetCellIndex(), 4);
    EXPECT_TRUE(cursor.IsValid());
    // Next answers the new top, 57, but Skip answers the distance moved, 2 * 17 = 34, which takes
    // the top from 57 to 91.
    EXPECT_EQ(cursor.Skip(2), 34);
    EXPECT_EQ(cursor.GetCellIndex(), 6);
    EXPECT_EQ(cursor.YStart(), 91);
    EXPECT_EQ(cursor.YEnd(), 108);
    // The end given as 6 is not part of the walk, so index 6 is past it.
    EXPECT_FALSE(cursor.IsValid());
}

TEST(RowCursor, RangeIntersections)
{
    // Both ends belong to a range: 9 and 5 are stored as 5 to 9, which meets 2 to 5 in row 5.
    struct Case
    {
        RowRange a, b, expected;
        const char *name;
    } cases[] = {
        {RowRange(2, 5), RowRange(4, 9), RowRange(4, 5), "overlap"},
        {RowRange(2, 5), RowRange(7, 9), RowRange(), "apart"},
        {RowRange(5, 2), RowRange(9, 5), RowRange(5, 5), "reversed ends touching"},
        {RowRange(0, 10), RowRange(3, 4), RowRange(3, 4), "inside"},
        {RowRange(), RowRange(0, 4), RowRange(), "empty"},
    };
    for (Case &c : cases)
    {
        RowRange r = c.a;
        r &= c.b;
        EXPECT_EQ(r, c.expected) << c.name;
        EXPECT_EQ(r.IsEmpty(), c.expected.GetStart() == -1) << c.name;
    }
}

TEST(RowCursor, RangeStoresEndsInOrder)
{
    RowRange r(8, 3);
    EXPECT_EQ(r.GetStart(), 3);
    EXPECT_EQ(r.GetEnd(), 8);
    r.SetEmpty();
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.GetEnd(), -1);
}

} // namespace
