/*
 * Checks the selection rules on row numbers alone, without a grid or a window. The click tests
 * send each click as a press and, unless the case leaves it out, a release, and add up how many of
 * these calls answer true. The other tests change the rows under a selection, by inserting,
 * removing, moving or cutting them off, and check that rows and anchor follow. An anchor of -1
 * means that there is none.
 */
#include "latticor/RowSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace NKGrid;

struct Click
{
    int row;
    bool ctrl = false;
    bool shift = false;
    // The release after the press, as the row labels send it when no drag ran (none after a right click).
    bool release = true;
};

struct Case
{
    const char *name;
    std::vector<Click> clicks;
    std::vector<int> selected;
    int anchor;
    int reported;
    bool continuousOnly = false;
};

// The rows run from 0 to 19, so a click on row kRows lies just below the last one.
constexpr int kRows = 20;

TEST(RowSelection, ClicksGiveTheSelectedRowsAndAnchor)
{
    // A press on a row that is already selected leaves the selection alone, so that a drag can
    // begin, but it is still reported. After 2 and Ctrl on 3, which report once each, a plain
    // click on 2 reports at the press and again at the release that selects row 2 alone: 4 in all.
    // Without the release it is 3, and both rows stay selected.
    const Case cases[] = {
        {"plain click", {{4}}, {4}, 4, 1},
        {"second plain click moves", {{4}, {7}}, {7}, 7, 2},
        {"ctrl adds", {{4}, {7, true}, {9, true}}, {4, 7, 9}, 9, 3},
        {"shift band to anchor", {{4}, {8, false, true}}, {4, 5, 6, 7, 8}, 4, 2},
        {"shift again from the same anchor replaces the band",
         {{6}, {9, false, true}, {3, false, true}},
         {3, 4, 5, 6},
         6,
         3},
        {"ctrl on a selected row removes it at release", {{4}, {5, true}, {4, true}}, {5}, -1, 4},
        {"plain release on a row of a selection selects it alone", {{2}, {3, true}, {2}}, {2}, 2, 4},
        {"a press on a row of a selection keeps it for a drag",
         {{2}, {3, true}, {2, false, false, false}},
         {2, 3},
         3,
         3},
        {"right click inside a selection keeps it", {{2}, {3, true}, {2, false, false, false}}, {2, 3}, 3, 3},
        {"right click outside selects it alone", {{2}, {3, true}, {9, false, false, false}}, {9}, 9, 3},
        {"click below the rows clears unreported", {{2}, {kRows}}, {}, -1, 1},
        {"continuous only refuses a gap", {{4}, {5, true}, {7, true}}, {4, 5}, 5, 2, true},
        {"continuous only takes the next row",
         {{4}, {5, true}, {6, true}, {3, true}},
         {3, 4, 5, 6},
         3,
         4,
         true},
    };
    for (const Case &c : cases)
    {
        RowSelection selection;
        selection.SetAllowContinuousSelectOnly(c.continuousOnly);
        int reported = 0;
        for (const Click &click : c.clicks)
        {
            // Read before the press, which may select the row itself; the release could not tell
            // the two apart afterwards.
            const bool wasSelected = selection.IsSelected(click.row);
            reported += selection.Press(click.row, kRows, click.ctrl, click.shift);
            if (click.release)
                reported += selection.Release(click.row, wasSelected, click.ctrl, click.shift);
        }
        EXPECT_EQ(selection.GetSelectedRows(kRows), c.selected) << c.name;
        EXPECT_EQ(selection.GetAnchor(), c.anchor) << c.name;
        EXPECT_EQ(reported, c.reported) << c.name;
    }
}

TEST(RowSelection, SelectRowMovesTheAnchorOnlyForward)
{
    RowSelection selection;
    selection.SelectRow(5, false);
    // Row 2 joins the selection but lies before the anchor 5, so the anchor stays; row 8 lies
    // after it and takes it over. Selecting a row alone, as with row 1 below, moves the anchor in
    // either direction.
    selection.SelectRow(2, false);
    EXPECT_EQ(selection.GetAnchor(), 5);
    selection.SelectRow(8, false);
    EXPECT_EQ(selection.GetAnchor(), 8);
    EXPECT_EQ(selection.GetSelectedRows(kRows), (std::vector<int>{2, 5, 8}));
    selection.SelectRow(1, true);
    EXPECT_EQ(selection.GetSelectedRows(kRows), std::vector<int>{1});
    EXPECT_EQ(selection.GetAnchor(), 1);
}

TEST(RowSelection, ContiguityAndRowsPastTheCount)
{
    RowSelection selection;
    EXPECT_FALSE(selection.IsContiguous());
    EXPECT_EQ(selection.First(), -1);
    for (int row : {3, 4, 5})
        selection.SelectRow(row, false);
    EXPECT_TRUE(selection.IsContiguous());
    selection.SelectRow(7, false);
    EXPECT_FALSE(selection.IsContiguous());
    // With a count of 6 the rows end at 5, so the selected row 7 is left out of the answer.
    EXPECT_EQ(selection.GetSelectedRows(6), (std::vector<int>{3, 4, 5}));
}

TEST(RowSelection, SelectAllOnlyWithMultipleSelection)
{
    RowSelection selection;
    selection.SelectAll(4);
    EXPECT_EQ(selection.GetSelectedRows(kRows), (std::vector<int>{0, 1, 2, 3}));
    selection.Clear();
    selection.SetMultiRowSelect(false);
    selection.SelectAll(4);
    EXPECT_TRUE(selection.GetSelectedRows(kRows).empty());
    // With multiple selection off the press still answers true, although no row becomes selected.
    EXPECT_TRUE(selection.Press(2, kRows, true, false));
    EXPECT_TRUE(selection.GetSelectedRows(kRows).empty());
}

// Rows coming and going before the selected ones: the selection stays with its items; a selected row that
// goes passes its place to the item after it (none after the last row), and only that is a change.
TEST(RowSelection, TheSelectionFollowsItsItemsAsRowsComeAndGo)
{
    struct Change
    {
        // Insert before the row, or remove it, the count after it.
        bool insert;
        int row;
        int count;
    };
    struct ChangeCase
    {
        const char *name;
        std::vector<int> selectedBefore;
        std::vector<Change> changes;
        std::vector<int> selected;
        int anchor;
        // Whether a removal took a selected row.
        bool changed;
    };
    // The cases begin with 10 rows. When row 5 of 2, 5 and 7 is removed, the item from row 6 moves
    // up to 5 and takes over the selection, while the item at 7 moves to 6 and takes the anchor
    // with it. When row 9 goes, nothing follows it, so its place in the selection is lost.
    const ChangeCase cases[] = {
        {"a row removed before", {4}, {{false, 1, 9}}, {3}, 3, false},
        {"a row removed after", {4}, {{false, 6, 9}}, {4}, 4, false},
        {"the selected row removed", {4}, {{false, 4, 9}}, {4}, 4, true},
        {"the selected last row removed", {9}, {{false, 9, 9}}, {}, -1, true},
        {"a row inserted before", {4}, {{true, 0, 11}}, {5}, 5, false},
        {"a row inserted at the selected one", {4}, {{true, 4, 11}}, {5}, 5, false},
        {"a row inserted after", {4}, {{true, 7, 11}}, {4}, 4, false},
        {"one of several removed", {2, 5, 7}, {{false, 5, 9}}, {2, 5, 6}, 6, true},
        {"the last of several removed at the end", {7, 9}, {{false, 9, 9}}, {7}, 7, true},
        {"inserted and removed", {4}, {{true, 2, 11}, {false, 0, 10}}, {4}, 4, false},
    };
    for (const ChangeCase &c : cases)
    {
        RowSelection selection;
        for (int row : c.selectedBefore)
            selection.SelectRow(row, false);
        bool changed = false;
        // RemoveRow stands before the || so that it runs even when an earlier change has already
        // set the flag.
        for (const Change &change : c.changes)
            if (change.insert)
                selection.InsertRow(change.row);
            else
                changed = selection.RemoveRow(change.row, change.count) || changed;
        EXPECT_EQ(selection.GetSelectedRows(kRows), c.selected) << c.name;
        EXPECT_EQ(selection.GetAnchor(), c.anchor) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

TEST(RowSelection, AReSortTakesTheSelectionAndItsAnchorWithTheirItems)
{
    struct MoveCase
    {
        const char *name;
        // Selected in this order: the anchor is the last.
        std::vector<int> selectedBefore;
        // Indexed by the old row and holding the new one, with -1 for an item that is gone.
        std::vector<int> rowOfOld;
        std::vector<int> selected;
        int anchor;
    };
    // In the first case old row 1 goes to 3 and old row 3 to 1, so the same rows stay selected but
    // the anchor moves from 3 to 1. A selected row past the end of the list, such as 6 in a list
    // of three, is dropped like one whose item is gone.
    const MoveCase cases[] = {
        {"reversed", {1, 3}, {4, 3, 2, 1, 0}, {1, 3}, 1},
        {"moved apart", {0, 1}, {0, 4, 1, 2, 3}, {0, 4}, 4},
        {"the anchor's item gone", {0, 2}, {3, 0, -1, 1, 2}, {3}, 3},
        {"every item gone", {2}, {-1, -1, -1}, {}, -1},
        {"a row past the list", {1, 6}, {2, 0, 1}, {0}, 0},
        {"nothing selected", {}, {1, 0}, {}, -1},
    };
    for (const MoveCase &c : cases)
    {
        RowSelection selection;
        for (int row : c.selectedBefore)
            selection.Press(row, kRows, true, false);
        selection.Move(c.rowOfOld);
        EXPECT_EQ(selection.GetSelectedRows(kRows), c.selected) << c.name;
        EXPECT_EQ(selection.GetAnchor(), c.anchor) << c.name;
    }
}

TEST(RowSelection, RowsPastAnewCountLeaveTheSelection)
{
    RowSelection selection;
    for (int row : {1, 4, 6})
        selection.SelectRow(row, false);
    // Rows from 5 on are dropped. The anchor was 6, and it falls back to the first row left, 1,
    // not to the nearest one, 4.
    selection.Limit(5);
    EXPECT_EQ(selection.GetSelectedRows(kRows), (std::vector<int>{1, 4}));
    EXPECT_EQ(selection.GetAnchor(), 1);
    selection.Limit(0);
    EXPECT_TRUE(selection.GetSelectedRows(kRows).empty());
    EXPECT_EQ(selection.GetAnchor(), -1);
}

} // namespace
