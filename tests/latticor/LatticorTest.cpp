/*
 * Drives a grid in a shown window through mouse clicks, key strokes, window messages and direct
 * calls, and checks the cells it painted, the hooks it heard and what its data source recorded.
 * Open leaves the painted cells cleared, so counting begins with the first thing a test does after
 * it. Painted cells pile up until they are cleared again, and paint that is still pending has to
 * be forced with UpdateWindow before it is counted. Menus and dialogs are answered by a script
 * that must be set up before the message or click that opens them.
 */
#include "latticor/Latticor.h"

#include "latticor/ColumnSetupDialog.h"
#include "latticor/GridPane.h"
#include "latticor/GridTitleBar.h"
#include "latticor/LatticorClass.h"
#include "latticor/RowNumbersPane.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TCheckList.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/latticor/GridTestSupport.h"
#include "tests/platform/owl/RecordingStyle.h"
#include "tests/platform/owl/Typing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>

namespace {

using namespace NKGrid;
using gridtest::GridFixture;

class LatticorTest : public GridFixture
{
protected:
    // Every painted cell lies in the rows [first, last].
    void ExpectPaintedWithin(int first, int last, const char *what)
    {
        // An empty set would pass the loop below without checking anything, so it has to fail
        // here.
        ASSERT_FALSE(grid->painted.empty()) << what;
        for (const auto &[column, row] : grid->painted)
        {
            EXPECT_GE(row, first) << what;
            EXPECT_LE(row, last) << what;
        }
    }
    // The middle of the row's height, which keeps a click off the border between two rows. It also
    // takes a row number past the last row, which gives a point below the rows.
    int RowY(int row) { return Pane().RowToClientY(row) + Pane().GetRowHeight() / 2; }
    // A click of the mouse on the row with the keys held (Qt::ShiftModifier, Qt::ControlModifier): the
    // keys pressed, the button pressed and released, the keys released.
    void Click(TWindow &window, int row, Qt::KeyboardModifiers keys, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *widget = window.GetWidget();
        for (Qt::Key key : KeysOf(keys))
            QTest::keyPress(widget, key, keys);
        QTest::mouseClick(widget, button, keys, QPoint(5, RowY(row)));
        for (Qt::Key key : KeysOf(keys))
            QTest::keyRelease(widget, key);
    }
    static std::vector<Qt::Key> KeysOf(Qt::KeyboardModifiers keys)
    {
        std::vector<Qt::Key> pressed;
        if (keys & Qt::ShiftModifier)
            pressed.push_back(Qt::Key_Shift);
        if (keys & Qt::ControlModifier)
            pressed.push_back(Qt::Key_Control);
        return pressed;
    }
};

TEST_F(LatticorTest, TenThousandRowsPaintOnlyTheRowsInView)
{
    Open(10000, 3, 300, 240);
    const int visible = Pane().GetVisibleRows();
    ASSERT_GT(visible, 3);
    EXPECT_EQ(grid->GetNumberOfRows(), 10000);

    grid->Refresh();
    UpdateWindow(*grid);
    ExpectPaintedWithin(0, visible, "whole pane");
    // The rows 0 to visible are visible + 1 rows of 3 cells each. The multiset keeps repeats, so
    // cells painted twice would push the size over this bound.
    EXPECT_LE(grid->painted.size(), static_cast<size_t>(3 * (visible + 1)));
    EXPECT_EQ(grid->painted.count({1, 0}), 1u);

    grid->painted.clear();
    // No UpdateWindow follows: the test expects the jump to have painted by the time GotoRow
    // returns.
    grid->GotoRow(5000);
    EXPECT_EQ(Pane().GetFirstRow(), 5000);
    EXPECT_EQ(grid->GetVScrollBar()->GetPosition(), 5000);
    ExpectPaintedWithin(5000, 5000 + visible, "a jump of more than a page");
    EXPECT_EQ(grid->painted.count({2, 5000}), 1u);

    // Less than a page moves the pixels: only the uncovered rows are painted again.
    grid->painted.clear();
    grid->MoveVerticalRel(2);
    EXPECT_EQ(Pane().GetFirstRow(), 5002);
    // With 10 visible rows, for example, the pane went from rows 5000 to 5010 to rows 5002 to
    // 5012. Only 5010 to 5012 may be painted, so the old bottom row is painted again with the two
    // new ones.
    ExpectPaintedWithin(5000 + visible, 5002 + visible, "two rows down");
    EXPECT_EQ(grid->firstRows.back(), 5002);
}

TEST_F(LatticorTest, OneChangedCellOfAFiftyByFortyAreaPaintsThatCellAlone)
{
    // A column takes its width and one pixel more, so 50 columns of 20 need 50 * 21 = 1050 pixels;
    // the other 80 leave room for what stands beside them. The two asserts below make sure that
    // the whole area of 50 by 40 cells is really in view.
    Open(100, 50, 50 * 21 + 80, 1000, 20);
    ASSERT_GE(Pane().GetVisibleRows(), 40);
    ASSERT_GE(Pane().ClientWidth(), Pane().GetColumn(49)->GetVXEnd());

    grid->RefreshCell(7, 12);
    UpdateWindow(*grid);
    // Comparing the whole multiset also proves that the cell was painted once and not twice.
    EXPECT_EQ(grid->painted, (std::multiset<std::pair<int, int>>{{7, 12}}));

    grid->painted.clear();
    grid->Refresh();
    UpdateWindow(*grid);
    EXPECT_GE(grid->painted.size(), 50u * 40u);
    EXPECT_EQ(grid->painted.count({49, 39}), 1u);
}

TEST_F(LatticorTest, ClicksWithShiftAndCtrlGiveTheSelectedRowsAndAnchor)
{
    // One click: on the pane of cells if onCellPane is set, otherwise on the pane of row numbers.
    // Both have to lead to the same selection rules.
    struct Step
    {
        int row;
        Qt::KeyboardModifiers keys;
        bool onCellPane;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> clicks;
        std::vector<int> selected;
        int anchor;
    };
    // Shift selects from the anchor to the clicked row and leaves the anchor where it is: after 2,
    // Shift on 5 gives 2 to 5, and Shift on 0 then replaces that band with 0 to 2. Ctrl on a new
    // row takes the anchor along. A Ctrl click that removes a row leaves no anchor, which reads as
    // -1, even though row 2 is still selected.
    const Case cases[] = {
        {"plain click", {{3, {}, false}}, {3}, 3},
        {"shift to a later row", {{2, {}, false}, {5, Qt::ShiftModifier, false}}, {2, 3, 4, 5}, 2},
        {"shift again from the same anchor",
         {{2, {}, false}, {5, Qt::ShiftModifier, false}, {0, Qt::ShiftModifier, false}},
         {0, 1, 2},
         2},
        {"ctrl adds a row", {{2, {}, false}, {6, Qt::ControlModifier, false}}, {2, 6}, 6},
        {"ctrl on a selected row removes it",
         {{2, {}, false}, {6, Qt::ControlModifier, false}, {6, Qt::ControlModifier, false}},
         {2},
         -1},
        {"plain click inside a band keeps that row",
         {{1, {}, false}, {4, Qt::ShiftModifier, false}, {2, {}, false}},
         {2},
         2},
        {"cell pane clicks", {{4, {}, true}, {1, Qt::ShiftModifier, true}}, {1, 2, 3, 4}, 4},
        {"a click below the last row clears", {{4, {}, false}, {30, {}, false}}, {}, -1},
    };
    // Twenty rows in a pane with room for more than 25 leave free space under row 19, which the
    // click below the last row needs.
    Open(20, 3, 300, 700);
    ASSERT_GT(Pane().GetVisibleRows(), 25);
    for (const Case &c : cases)
    {
        // The cases share one grid, so the selection left by the case before has to go first.
        grid->ClearSelection(true);
        grid->selectionChanges = 0;
        for (const Step &step : c.clicks)
            Click(step.onCellPane ? static_cast<TWindow &>(Pane()) : *grid->GetRowPane(), step.row,
                  step.keys);
        EXPECT_EQ(grid->GetSelectedRows(), c.selected) << c.name;
        EXPECT_EQ(grid->GetSelectedRow(), c.anchor) << c.name;
    }
}

TEST_F(LatticorTest, SelectedRowsRepaintAndPaintSelected)
{
    Open(20, 2, 300, 400);
    Click(*grid->GetRowPane(), 3, {});
    Click(*grid->GetRowPane(), 5, Qt::ShiftModifier);
    UpdateWindow(*grid);
    // The band's cells painted again, and nothing outside the rows the clicks touched.
    ExpectPaintedWithin(3, 5, "after shift click");
    // Row 4 was not clicked itself; it is painted because the Shift click put it into the band
    // from 3 to 5.
    EXPECT_EQ(grid->painted.count({1, 4}), 1u);
    EXPECT_TRUE(grid->IsSelectionContiguous());
    EXPECT_TRUE(grid->IsHighlighted());
}

TEST_F(LatticorTest, RightClickKeepsAMultipleSelectionOrSelectsAnUnselectedRowAlone)
{
    Open(20, 2, 300, 400);
    RowNumbersPane &rows = *grid->GetRowPane();
    Click(rows, 2, {});
    Click(rows, 4, Qt::ShiftModifier);
    // Row 3 lies inside the band, so the right click leaves all three rows selected; row 8 below
    // lies outside and replaces them.
    Click(rows, 3, {}, Qt::RightButton);
    EXPECT_EQ(grid->GetSelectedRows(), (std::vector<int>{2, 3, 4}));
    Click(rows, 8, {}, Qt::RightButton);
    EXPECT_EQ(grid->GetSelectedRows(), (std::vector<int>{8}));
}

TEST_F(LatticorTest, ContinuousSelectionOnlyAddsAdjacentRows)
{
    Open(20, 2, 300, 400);
    grid->SetAllowContinuousSelectOnly(true);
    Click(*grid->GetRowPane(), 4, {});
    grid->selectionChanges = 0;
    // Row 6 does not touch the selected row 4, so the click is refused and no change is reported.
    // Row 5 is next to row 4 and is taken, with one report.
    Click(*grid->GetRowPane(), 6, Qt::ControlModifier);
    EXPECT_EQ(grid->GetSelectedRows(), (std::vector<int>{4}));
    EXPECT_EQ(grid->selectionChanges, 0);
    Click(*grid->GetRowPane(), 5, Qt::ControlModifier);
    EXPECT_EQ(grid->GetSelectedRows(), (std::vector<int>{4, 5}));
    EXPECT_EQ(grid->selectionChanges, 1);
}

TEST_F(LatticorTest, ScrollBarNotificationsMoveTheFirstRow)
{
    struct Case
    {
        const char *name;
        UINT code;
        int position;
        bool allowEnd;
        int expected;
    };
    Open(100, 2, 300, 300);
    const int visible = Pane().GetVisibleRows();
    // The expected rows count from first row 10, which is set again before each message; the
    // position matters for the thumb alone. The last of the 100 rows has index 99: it becomes the
    // first row only when going to the end is allowed, otherwise the bottom stops where a full
    // page still fits.
    const Case cases[] = {
        {"line down", SB_LINEDOWN, 0, false, 11},
        {"line up", SB_LINEUP, 0, false, 9},
        {"page down steps two rows", SB_PAGEDOWN, 0, false, 12},
        {"page up steps one row", SB_PAGEUP, 0, false, 9},
        {"thumb", SB_THUMBTRACK, 42, false, 42},
        {"top", SB_TOP, 0, false, 0},
        {"bottom keeps the last page full", SB_BOTTOM, 0, false, 100 - visible},
        {"bottom with going to the end", SB_BOTTOM, 0, true, 99},
    };
    for (const Case &c : cases)
    {
        grid->SetAllowGoToEnd(c.allowEnd);
        grid->GotoRow(10);
        // Without a bar control named, the thumb's position travels in wParam.
        grid->SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.position), 0);
        EXPECT_EQ(Pane().GetFirstRow(), c.expected) << c.name;
    }
}

TEST_F(LatticorTest, FewerRowsGoBackAPage)
{
    Open(100, 2, 300, 300);
    const int visible = Pane().GetVisibleRows();
    grid->GotoBottom();
    ASSERT_EQ(Pane().GetFirstRow(), 100 - visible);
    // The view moves back by a whole page, not by the one row that is missing. With 15 visible
    // rows, for example, the first row is 85; 85 + 15 is more than 99, so it becomes 70.
    grid->SetNumRows(99);
    EXPECT_EQ(Pane().GetFirstRow(), 100 - 2 * visible);
    EXPECT_EQ(grid->GetNumberOfRows(), 99);
}

TEST_F(LatticorTest, DataSourceBindingHoldsOneReferenceAndHearsEachChangeOnce)
{
    Open(10, 2, 300, 300);
    // Open has already set the source once, hence one reference and one revert before the test
    // does anything.
    EXPECT_EQ(source->refs, 1);
    EXPECT_EQ(grid->reverts, 1);

    // Setting the same source again must not add up references, but it still counts as a revert.
    grid->SetDataSource(source.get());
    EXPECT_EQ(source->refs, 1);
    EXPECT_EQ(grid->reverts, 2);

    // The source's count changes before the notification, so it already answers the new number if
    // the grid asks while it handles the call.
    ++source->rows;
    source->NotifyInsertItem(3);
    EXPECT_EQ(grid->GetNumberOfRows(), 11);
    --source->rows;
    source->NotifyDeleteItem(3);
    EXPECT_EQ(grid->GetNumberOfRows(), 10);

    // Clears what the insert and delete painted, so the comparison below sees the invalid row
    // alone: both of its cells, each once.
    Settle();
    source->NotifyItemInvalid(4, 1);
    UpdateWindow(*grid);
    EXPECT_EQ(grid->painted, (std::multiset<std::pair<int, int>>{{0, 4}, {1, 4}}));

    source->rows = 3;
    source->NotifyRevert();
    EXPECT_EQ(grid->reverts, 3);
    EXPECT_EQ(grid->GetNumberOfRows(), 3);

    // Unbinding gives back the one reference and leaves the source without an observer, so later
    // changes have nobody to reach.
    grid->SetDataSource(nullptr);
    EXPECT_EQ(source->refs, 0);
    EXPECT_EQ(source->GetObserver(), nullptr);
}

TEST_F(LatticorTest, HeadingClicksSortAndEdgeDragsResize)
{
    Open(10, 3, 400, 300, 60);
    GridTitleBar &titles = *grid->GetTitleBar();
    // The columns are 60 wide, so 30 from the start is the middle, far from the edges where a
    // press would begin a resize.
    const int middleOf1 = Pane().GetColumn(1)->GetVXStart() + 30;
    const int y = 5;
    titles.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middleOf1, y));
    // The button comes up two pixels from where it went down, and this must still count as a click
    // and not as a drag.
    titles.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(middleOf1 + 2, y));
    titles.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middleOf1, y));
    titles.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(middleOf1, y));
    EXPECT_EQ(source->sorts, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
    EXPECT_EQ(titles.GetSortColumn(), 1);

    // Dragging the right edge of column 0 by 25 makes its width 60 + 25 = 85, and column 1 starts
    // one pixel after that, at 86. The whole drag gives one width report and must not sort.
    const int edge = Pane().GetColumn(0)->GetVXEnd();
    titles.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge, y));
    titles.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + 25, y));
    titles.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(edge + 25, y));
    EXPECT_EQ(grid->GetColumnWidth(0), 85);
    EXPECT_EQ(Pane().GetColumn(1)->GetVXStart(), 86);
    EXPECT_EQ(grid->colWidthChanges, 1);
    EXPECT_EQ(source->sorts.size(), 2u);

    // The heading held down is drawn pushed, and the sort column's indicator follows its order: the
    // descending column turns ascending.
    owltest::ScopedRecordingStyle style;
    // Paints what the resize left pending, so that it is not recorded with the headings drawn in
    // the loop.
    UpdateWindow(*grid);
    const int middleOf1Now = Pane().GetColumn(1)->GetVXStart() + 30;
    // The two messages make up one click, so their order matters. While the button is down the
    // column is still descending, drawn with SortUp; the release sorts it ascending, drawn with
    // SortDown.
    struct Case
    {
        UINT message;
        bool pushed;
        QStyleOptionHeader::SortIndicator sort;
    } cases[] = {{WM_LBUTTONDOWN, true, QStyleOptionHeader::SortUp},
                 {WM_LBUTTONUP, false, QStyleOptionHeader::SortDown}};
    for (const Case &c : cases)
    {
        style.parts.clear();
        titles.SendMessage(c.message, c.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                           MAKELPARAM(middleOf1Now, y));
        const auto headings = style.Of(QStyle::CE_Header);
        const auto heading = std::find_if(headings.begin(), headings.end(),
                                          [](const owltest::DrawnPart &part) { return part.text == "C1"; });
        // The iterator is read below, so a heading that was not drawn has to stop the test here.
        ASSERT_NE(heading, headings.end()) << c.message;
        EXPECT_EQ(bool(heading->state & QStyle::State_Sunken), c.pushed) << c.message;
        EXPECT_EQ(heading->sort, c.sort) << c.message;
    }
}

TEST_F(LatticorTest, HeadingMenuSortsProtectsAndTheGridMenuHidesColumns)
{
    Open(10, 3, 400, 300, 60);
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    GridTitleBar &titles = *grid->GetTitleBar();
    const TRect bar = titles.GetWindowRect();
    // WM_CONTEXTMENU carries screen coordinates, unlike the button messages, so the title bar's
    // window position is added to the point inside it.
    const LPARAM onColumn1 = MAKELPARAM(bar.left + Pane().GetColumn(1)->GetVXStart() + 30, bar.top + 5);

    script.ChooseMenuItem(GridTitleBar::CmSortDescending);
    titles.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(titles.GetHandle()), onColumn1);
    EXPECT_EQ(source->sorts, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_EQ(titles.GetSortColumn(), 1);
    ASSERT_EQ(script.PopupMenus().size(), 1u);
    const auto &items = script.PopupMenus()[0].GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text.narrow(), "Sort Ascending");
    EXPECT_EQ(items[1].text.narrow(), "Sort Descending");

    // The grid's own surface offers every column by title, shown ones ticked; id + 1 toggles one.
    script.ChooseMenuItem(1 + 1);
    const TRect frame = grid->GetWindowRect();
    grid->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid->GetHandle()),
                      MAKELPARAM(frame.left, frame.top));
    EXPECT_TRUE(grid->IsHidden(1));
    ASSERT_EQ(script.PopupMenus().size(), 2u);
    EXPECT_EQ(script.PopupMenus()[1].GetItems().size(), 3u);
    // The recorded menu keeps the ticks it was opened with: column 1 was still shown then,
    // although the choice has hidden it since.
    EXPECT_TRUE(script.PopupMenus()[1].GetItems()[1].IsChecked());
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(LatticorTest, ColumnSetupTicksTheShownColumnsAndOkShowsTheTickedOnes)
{
    struct Case
    {
        const char *name;
        std::vector<int> hiddenBefore;
        // Keys into the list of columns, which has the focus, and then into the dialog.
        std::vector<Stroke> strokes;
        std::vector<bool> tickedAtStart;
        std::vector<int> hiddenAfter;
    };
    // Home and End pick the first or last column in the list and Space turns its tick over. In the
    // Escape case column 0 is unticked and column 2 ticked, yet column 2 alone stays hidden,
    // because the ticks count only when the dialog is confirmed.
    const Case cases[] = {
        {"the space bar unticks the first column and Enter hides it",
         {},
         {Press(Qt::Key_Home), Press(Qt::Key_Space), Press(Qt::Key_Return)},
         {true, true, true},
         {0}},
        {"ticking a hidden column shows it",
         {2},
         {Press(Qt::Key_End), Press(Qt::Key_Space), Press(Qt::Key_Return)},
         {true, true, false},
         {}},
        {"Escape after changing ticks changes nothing",
         {2},
         {Press(Qt::Key_Home), Press(Qt::Key_Space), Press(Qt::Key_End), Press(Qt::Key_Space),
          Press(Qt::Key_Escape)},
         {true, true, false},
         {2}},
        {"unticking every column hides them all",
         {},
         {Press(Qt::Key_Home), Press(Qt::Key_Space), Press(Qt::Key_Down), Press(Qt::Key_Space),
          Press(Qt::Key_Down), Press(Qt::Key_Space), Press(Qt::Key_Return)},
         {true, true, true},
         {0, 1, 2}},
    };
    for (const Case &c : cases)
    {
        Open(10, 3, 400, 300, 60);
        for (int id : c.hiddenBefore)
            grid->HideColumn(id, true);
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        std::vector<bool> ticked;
        // Given to the script before the double click, since the keys have to arrive while the
        // dialog is open. The ticks are read before the first key, so they show what the dialog
        // itself set. A failed ASSERT in here leaves this function only; the checks after the
        // double click still run.
        script.WorkDialog([&](TDialog &dialog) {
            auto &list = *static_cast<TCheckList *>(dialog.ChildWithId(ColumnSetupDialog::kColumnListId));
            for (int index = 0; index < list.GetCount(); ++index)
                ticked.push_back(list.GetCheck(index));
            dialog.Show(SW_SHOW);
            dialog.GetWidget()->activateWindow();
            list.SetFocus();
            // The keys must not be sent before the list really has the focus, which may come some
            // time after it was asked for.
            ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == list.GetWidget(); })) << c.name;
            ASSERT_TRUE(Strike(c.strokes)) << c.name;
        });
        // A double click on the grid's own surface: its top-left corner.
        QTest::mouseDClick(grid->GetWidget(), Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(script.Dialogs().size(), 1u) << c.name;
        EXPECT_EQ(ticked, c.tickedAtStart) << c.name;
        std::vector<int> hidden;
        for (int id = 0; id < 3; ++id)
            if (grid->IsHidden(id))
                hidden.push_back(id);
        EXPECT_EQ(hidden, c.hiddenAfter) << c.name << ": " << Describe(c.strokes);
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        if (hidden.size() == 3)
        {
            // Drops the cells painted while columns were still shown, so a cell found after the
            // refresh can only come from the refresh.
            Settle();
            grid->Refresh();
            UpdateWindow(*grid);
            EXPECT_TRUE(grid->painted.empty()) << c.name << ": the pane paints no cell";
        }
        // The window has to go before the next Open replaces the source, which the grid in this
        // window is still bound to.
        host.reset();
    }
}

TEST_F(LatticorTest, ColumnOperationsByIdAndIndex)
{
    Open(10, 3, 400, 300, 60);
    // A negative width is raised to the minimum instead of being refused.
    EXPECT_EQ(grid->SetColumnWidth(1, -5), 0);
    EXPECT_EQ(grid->GetColumnWidth(1), GridColumn::kMinimumWidth);
    grid->HideColumn(1, true);
    EXPECT_TRUE(grid->IsHidden(1));
    // A hidden column answers -1 as its width and takes no room, so column 2 starts at the same
    // place as column 1.
    EXPECT_EQ(grid->GetColumnWidth(1), -1);
    EXPECT_EQ(Pane().GetColumn(2)->GetVXStart(), Pane().GetColumn(1)->GetVXStart());
    // No column has the id 9; asking for it gives null or the normal state instead of a failure.
    EXPECT_EQ(grid->GetColumn(9), nullptr);
    EXPECT_EQ(grid->GetColumnTitle(9), nullptr);
    EXPECT_EQ(grid->GetCellState(9, 0), CellNormal);
    EXPECT_TRUE(grid->GetSettings().empty());

    grid->SetColumnWidthToFitData(0);
    EXPECT_GT(grid->GetColumnWidth(0), 5);

    // A width of -1 asks for one that fits the title: the extent of the text in the title font
    // plus 27 pixels.
    GridColumn *wide = grid->AddColumn(7, "Cue", -1, GridColumn::ColSortable, new GridStaticText);
    // Nothing is drawn, the context only measures text, so a bitmap of one pixel is enough.
    TBitmap bitmap(1, 1);
    TMemoryDC dc(bitmap);
    dc.SelectObject(grid->GetTitleFont());
    EXPECT_EQ(wide->GetWidth(), dc.GetTextExtent("Cue").cx + 27);
}

// Text cells that write into the source's table.
class TableSource : public gridtest::NumberedSource
{
public:
    using NumberedSource::NumberedSource;
    std::map<std::pair<int, int>, std::string> written;

    // A cell that reads as empty and stores what is written under its column and row. It holds a
    // reference to the table, so the table must outlive it.
    class Cell : public RefCounted<CellStringData>
    {
    public:
        Cell(TableSource &table, int column, int row) : mTable(table), mColumn(column), mRow(row) {}
        ORX::String GetString() override { return ""; }
        void SetString(const ORX::String &text) override { mTable.written[{mColumn, mRow}] = text.narrow(); }

    private:
        TableSource &mTable;
        int mColumn;
        int mRow;
    };
    CellData *GetCellData(int column, int row) override
    {
        // Row 5 has no cell, which lets a test see that a missing cell is passed over.
        return row == 5 ? nullptr : new Cell(*this, column, row);
    }
};

TEST_F(LatticorTest, FillDownWritesTheSelectedRowsFromTheStartRowThatHaveCells)
{
    Open(10, 2, 300, 300);
    TableSource table(10);
    grid->SetDataSource(&table);
    for (int row : {1, 3, 5, 7})
        grid->SelectRow(row, false, row == 1);
    // Of the selected rows 1, 3, 5 and 7, row 1 lies before the start row 3 and row 5 has no cell,
    // so only 3 and 7 are written.
    grid->FillDown(1, 3, "Go");
    EXPECT_EQ(table.written, (std::map<std::pair<int, int>, std::string>{{{1, 3}, "Go"}, {{1, 7}, "Go"}}));
    // The table is a local and ends with this function, while the grid lives on in the fixture, so
    // the grid has to let go of it first.
    grid->SetDataSource(nullptr);
}

} // namespace
