/*
 * Checks a single column by itself: the switches its flags set, hiding, locking, title width,
 * ownership of its cell class and the link to its pane. FakePane takes the place of a grid by
 * supplying the first row and row height and noting which column asked for a refresh. DyingClass
 * reports its destruction through a counter of the test.
 */
#include "latticor/GridColumn.h"

#include "latticor/LatticorClass.h"

#include <gtest/gtest.h>

namespace {

using namespace NKGrid;

class DyingClass : public GridStaticText
{
public:
    explicit DyingClass(int &deaths) : mDeaths(deaths) {}
    ~DyingClass() override { ++mDeaths; }

private:
    int &mDeaths;
};

class FakePane : public ColumnPane
{
public:
    // The tests set first and height directly; refreshed stays at -1 until a column asks for a
    // refresh.
    int first = 0, height = 16, refreshed = -1;
    int GetFirstRow() const override { return first; }
    int GetRowHeight() const override { return height; }
    void RefreshColumnStrip(const GridColumn &column) override { refreshed = column.GetId(); }
};

// A column is sizable unless ColFixedWidth takes that away, while sorting and user locking need
// their flag. Ascending order and the minimum width of 5 hold for each combination.
TEST(GridColumn, FlagsSetTheSwitches)
{
    struct Case
    {
        int flags;
        bool sizable, sortable, userLock;
    } cases[] = {
        {GridColumn::ColNone, true, false, false},
        {GridColumn::ColFixedWidth, false, false, false},
        {GridColumn::ColSortable, true, true, false},
        {GridColumn::ColUserLock | GridColumn::ColFixedWidth, false, false, true},
    };
    for (const Case &c : cases)
    {
        UniformGridColumn column(7, "Cue", 40, c.flags, nullptr);
        EXPECT_EQ(column.IsSizable(), c.sizable) << c.flags;
        EXPECT_EQ(column.CanSort(), c.sortable) << c.flags;
        EXPECT_EQ(column.CanUserLock(), c.userLock) << c.flags;
        EXPECT_TRUE(column.SortAscending()) << c.flags;
        EXPECT_EQ(column.GetMinimumWidth(), 5) << c.flags;
    }
}

// The end is start plus width: 100+30=130, and 100-1=99 when hidden, so a next column at end plus
// one lands on 100. The width of 30 is kept meanwhile and returns when the column is shown.
TEST(GridColumn, HiddenColumnTakesNoSpace)
{
    UniformGridColumn column(1, "Level", 30, GridColumn::ColNone, nullptr);
    column.SetVXStart(100);
    EXPECT_EQ(column.GetVXEnd(), 130);
    column.SetHidden(true);
    EXPECT_EQ(column.GetWidth(), -1);
    EXPECT_EQ(column.GetVXEnd(), 99);
    EXPECT_FALSE(column.IsSizable());
    column.SetHidden(false);
    EXPECT_EQ(column.GetWidth(), 30);
}

// The lock covers the cell state without replacing it, so CellBlank is back after unlocking.
TEST(GridColumn, LockedColumnReportsLockedCells)
{
    UniformGridColumn column(1, "Name", 30, GridColumn::ColUserLock, nullptr);
    column.SetCellState(CellBlank);
    EXPECT_EQ(column.GetCellState(), CellBlank);
    column.SetLockState(true);
    EXPECT_EQ(column.GetCellState(), CellLocked);
    column.SetLockState(false);
    EXPECT_EQ(column.GetCellState(), CellBlank);
}

// The text gets 10 extra, and the sort arrow another 17: 20+10+17=47.
TEST(GridColumn, TitleWidthAddsRoomForTheSortArrow)
{
    EXPECT_EQ(GridColumn::TitleWidth(20, false), 30);
    EXPECT_EQ(GridColumn::TitleWidth(20, true), 47);
}

TEST(GridColumn, OwnsItsCellClass)
{
    // Declared outside the inner block so that it is still there when the column, and the cell
    // class with it, is destroyed at the block's end.
    int deaths = 0;
    {
        UniformGridColumn column(1, "A", 10, GridColumn::ColNone, new DyingClass(deaths));
        EXPECT_NE(column.GetControl(), nullptr);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(GridColumn, CursorStartsAtTheRowsPlaceInThePane)
{
    FakePane pane;
    pane.first = 10;
    pane.height = 18;
    UniformGridColumn column(4, "A", 10, GridColumn::ColNone, nullptr);
    column.SetPane(&pane);
    // The column asks its pane for the scroll position and row height, so SetPane comes first. Row
    // 12 with first row 10 and height 18 starts at (12-10)*18=36 and ends at 36+18=54.
    auto cursor = column.GetRowPosCursor(12, 20);
    EXPECT_EQ(cursor->GetCellIndex(), 12);
    EXPECT_EQ(cursor->YStart(), 36);
    EXPECT_EQ(cursor->YEnd(), 54);
    column.Refresh();
    EXPECT_EQ(pane.refreshed, 4);
}

} // namespace
