/*
 * Pins the arithmetic of column positions, widths and edge drags. Layout builds a row of columns,
 * and Starts and Widths read the whole row back, so each check also shows what happened to the
 * neighbours. A column starts one unit, the grid line, after the end of the one before it. A drag
 * is BeginResize followed by MoveEdge, and later drags in a test go on from the widths the earlier
 * ones left.
 */
#include "latticor/ColumnLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace NKGrid;

// Columns of the given widths, ids 10, 11, 12...
ColumnLayout Layout(const std::vector<int> &widths, const std::vector<int> &flags = {})
{
    // Columns beyond the end of flags get 0, and none of them has a cell class.
    ColumnLayout layout;
    for (std::size_t i = 0; i < widths.size(); ++i)
        layout.Add(std::make_unique<UniformGridColumn>(10 + static_cast<int>(i), "c", widths[i],
                                                       i < flags.size() ? flags[i] : 0, nullptr),
                   nullptr);
    return layout;
}

std::vector<int> Starts(const ColumnLayout &layout)
{
    std::vector<int> starts;
    for (int i = 0; i < layout.Count(); ++i)
        starts.push_back(layout.At(i)->GetVXStart());
    return starts;
}

std::vector<int> Widths(const ColumnLayout &layout)
{
    std::vector<int> widths;
    for (int i = 0; i < layout.Count(); ++i)
        widths.push_back(layout.GetWidth(i));
    return widths;
}

// With widths 40 and 30 the starts are 0, 0+40+1=41 and 41+30+1=72. A hidden column reports -1,
// which cancels its grid line: 41-1+1=41. The totals leave out both grid lines and hidden columns,
// so the minimum for two visible columns is 2*5=10.
TEST(ColumnLayout, ColumnsFollowOneGridLineApartAndHiddenOnesTakeNoSpace)
{
    ColumnLayout layout = Layout({40, 30, 20});
    EXPECT_EQ(Starts(layout), (std::vector<int>{0, 41, 72}));
    EXPECT_EQ(layout.TotalWidths(), 90);
    ASSERT_TRUE(layout.Hide(11, true));
    EXPECT_EQ(Starts(layout), (std::vector<int>{0, 41, 41}));
    EXPECT_EQ(layout.GetWidth(1), -1);
    EXPECT_EQ(layout.TotalWidths(), 60);
    EXPECT_EQ(layout.TotalMinimumWidth(0, 3), 10);
    EXPECT_FALSE(layout.Hide(99, true));
    layout.Hide(11, false);
    EXPECT_EQ(Starts(layout), (std::vector<int>{0, 41, 72}));
    EXPECT_EQ(layout.IndexFromId(12), 2);
    EXPECT_EQ(layout.IdFromIndex(2), 12);
    EXPECT_EQ(layout.ById(7), nullptr);
}

// A grid line belongs to the column on its left, so x=40 is still column 0. The nearest index is a
// boundary, not a column: past a column's middle it is the next one, and 85 in the last column
// gives 3, the column count.
TEST(ColumnLayout, PointLookups)
{
    ColumnLayout layout = Layout({40, 30, 20});
    struct Case
    {
        int x, column, nearest;
    } cases[] = {{0, 0, 0},  {19, 0, 0}, {25, 0, 1}, {40, 0, 1}, {41, 1, 1},
                 {60, 1, 2}, {72, 2, 2}, {85, 2, 3}, {500, 2, 3}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(layout.VirtualXToColumn(c.x), c.column) << c.x;
        EXPECT_EQ(layout.NearestColumnIndex(c.x), c.nearest) << c.x;
    }
    EXPECT_EQ(ColumnLayout().VirtualXToColumn(3), -1);
}

// The answer is the first column from which all the rest fit the pane, grid lines not counted. At
// 139 the full 140 no longer fits, but 30+20+50=100 does, hence 1. At 40 not even the last column
// fits, and it is still the answer.
TEST(ColumnLayout, LastPositionableColumnKeepsTheLastColumnsInView)
{
    ColumnLayout layout = Layout({40, 30, 20, 50});
    struct Case
    {
        int paneWidth, first;
    } cases[] = {{500, 0}, {140, 0}, {139, 1}, {100, 1}, {99, 2}, {60, 3}, {40, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(layout.LastPositionable(c.paneWidth), c.first) << c.paneWidth;
}

TEST(ColumnLayout, GrowingWidensTheNearestResizableColumn)
{
    ColumnLayout layout = Layout({40, 30, 20}, {0, GridColumn::ColFixedWidth, 0});
    layout.BeginResize();
    // Column 2 starts at 72, so an edge at 100 makes it 100-72=28 wide.
    layout.MoveEdge(2, 100);
    EXPECT_EQ(Widths(layout), (std::vector<int>{40, 30, 28}));
    // The fixed column passes the growth to the column before it.
    layout.BeginResize();
    layout.MoveEdge(1, 80);
    EXPECT_EQ(Widths(layout), (std::vector<int>{50, 30, 28}));
    EXPECT_EQ(Starts(layout), (std::vector<int>{0, 51, 82}));
    // The dirty range runs from the start of column 0, the one that grew, to the new end of the
    // last column, 82+28=110.
    EXPECT_EQ(layout.DirtyMin(), 0);
    EXPECT_EQ(layout.DirtyMax(), 110);
}

TEST(ColumnLayout, ShrinkingBelowTheMinimumPushesTheColumnsToTheLeft)
{
    ColumnLayout layout = Layout({40, 30, 20});
    layout.BeginResize();
    // Column 2 starts at 72: an edge at 60 leaves it 5 wide starting at 55, column 1 ends at 54.
    layout.MoveEdge(2, 60);
    EXPECT_EQ(Widths(layout), (std::vector<int>{40, 13, 5}));
    EXPECT_EQ(Starts(layout), (std::vector<int>{0, 41, 55}));
    // This drag starts from 40, 13, 5. Column 2 keeps its minimum and moves to 15, column 1 goes
    // down to 5 and moves to 9, and column 0 is left with 8.
    layout.BeginResize();
    layout.MoveEdge(2, 20);
    EXPECT_EQ(Widths(layout), (std::vector<int>{8, 5, 5}));
    EXPECT_EQ(Starts(layout), (std::vector<int>{0, 9, 15}));
    EXPECT_EQ(layout.DirtyMin(), 0);
}

TEST(ColumnLayout, SetWidthActsAsADragButNeverNarrowsAnotherColumn)
{
    ColumnLayout layout = Layout({40, 30});
    layout.SetWidth(1, 50);
    EXPECT_EQ(Widths(layout), (std::vector<int>{40, 50}));
    layout.SetWidth(0, 10);
    EXPECT_EQ(Widths(layout), (std::vector<int>{10, 50}));
    EXPECT_EQ(Starts(layout), (std::vector<int>{0, 11}));
    // An edge at 11-5=6 would lie inside column 0. Column 1 stops at its minimum of 5 and column 0
    // keeps its 10.
    layout.SetWidth(1, -5);
    EXPECT_EQ(Widths(layout), (std::vector<int>{10, 5}));
}

} // namespace
