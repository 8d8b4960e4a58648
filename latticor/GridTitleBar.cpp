/*
 * Draws the column headings and turns mouse input into resizes, sort changes and menu commands. A
 * button press near a column edge starts a resize, and elsewhere on a heading it presses that
 * heading. Mouse moves then either move the edge or show a boundary line across the pane, until
 * the button is released or the capture is lost. Column positions come from the pane as virtual x
 * values, and subtracting the pane's own virtual x turns them into client ones.
 */
#include "latticor/GridTitleBar.h"

#include "latticor/GridColumn.h"
#include "latticor/GridPane.h"
#include "latticor/Latticor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/ThemedDrawing.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace NKGrid {

namespace {

// With TPM_RETURNCMD the call returns the chosen command, or 0 when the menu is dismissed, so both
// menus act on the return value.
constexpr UINT kMenuFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(GridTitleBar, TWindow)
    EV_WM_PAINT,
    EV_WM_LBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONUP,
    EV_WM_LBUTTONDBLCLK,
    EV_WM_SETCURSOR,
    EV_WM_CONTEXTMENU,
    EV_WM_CAPTURECHANGED,
END_RESPONSE_TABLE;
// clang-format on

GridTitleBar::GridTitleBar(Latticor *grid, GridPane *pane) : TWindow(grid), mGrid(grid), mPane(pane) {}

int GridTitleBar::GetDesiredHeight() const
{
    return mGrid->FontHeight(mGrid->GetTitleFont()) + 6;
}

void GridTitleBar::DrawColumnHeading(TDC &dc, int index, bool pressed)
{
    const GridColumn *column = mPane->GetColumn(index);
    if (!column || column->IsHidden())
        return;
    const int vx = mPane->GetVirtualX();
    // The right bound is one past the column's end: a column from 100 to 150 with the pane at
    // virtual x 30 gives 70 to 121.
    const TRect rect(column->GetVXStart() - vx, 0, column->GetVXEnd() - vx + 1, GetDesiredHeight());
    THeadingSort sort = THeadingSort::None;
    // The width tested includes that extra pixel, so a column 11 wide measures 12 and gets no
    // arrow, while one 12 wide does.
    if (column->GetId() == mSortColumn && rect.Width() > kArrowMinimumWidth)
        sort = column->SortAscending() ? THeadingSort::Ascending : THeadingSort::Descending;
    DrawThemedHeading(dc, rect, column->GetTitle(), pressed, sort, &mGrid->GetTitleFont());
}

void GridTitleBar::DrawCellHeadings(TDC &dc, const TRect &rect)
{
    dc.FillRect(rect, TBrush(GetSysColor(COLOR_BTNFACE)));
    for (int index = mPane->GetFirstCol(); index < mPane->GetNumColumns(); ++index)
        DrawColumnHeading(dc, index, mPressed && index == mPressedColumn);
}

void GridTitleBar::EvPaint()
{
    TPaintDC dc(*this);
    DrawCellHeadings(dc, GetClientRect());
}

void GridTitleBar::RepaintHeading(int index)
{
    const GridColumn *column = mPane->GetColumn(index);
    if (!IsCreated() || !column)
        return;
    const int vx = mPane->GetVirtualX();
    InvalidateRect(
        TRect(column->GetVXStart() - vx, 0, column->GetVXEnd() - vx + 1, GetClientRect().Height()));
    // Painting at once makes the heading show its new state during the click. Callers must
    // therefore change mPressed or mSortColumn before they call this.
    UpdateWindow(*this);
}

int GridTitleBar::ColumnLineAtPoint(const TPoint &point) const
{
    const int vx = mPane->GetVirtualX();
    for (int index = 0; index < mPane->GetNumColumns(); ++index)
    {
        const GridColumn *column = mPane->GetColumn(index);
        // An edge at client x 120 is hit from 117 to 123. Hidden columns are skipped so that an
        // edge nobody sees cannot be grabbed.
        if (!column->IsHidden() && std::abs(column->GetVXEnd() - vx - point.x) < kEdgeSlop)
            return index;
    }
    return -1;
}

int GridTitleBar::ColumnIndexAtPoint(const TPoint &point) const
{
    return mPane->VirtualXToColumn(point.x + mPane->GetVirtualX());
}

int GridTitleBar::GetNearestColumnLineAtPoint(int x) const
{
    const int index = mPane->GetNearestColumnIndex(x);
    const int vx = mPane->GetVirtualX();
    if (index >= mPane->GetNumColumns())
    {
        const GridColumn *last = mPane->GetColumn(mPane->GetNumColumns() - 1);
        return last ? last->GetVXEnd() - vx : -1;
    }
    const GridColumn *column = mPane->GetColumn(index);
    return column ? column->GetVXStart() - vx : -1;
}

// Clearing the line also at the next press keeps one from outliving the drag that drew it.
void GridTitleBar::EndHeadingDrag()
{
    mDragging = false;
    mPane->SetColumnLine(-1);
}

void GridTitleBar::EvLButtonDown(UINT, const TPoint &point)
{
    mResizing = false;
    mPressed = false;
    EndHeadingDrag();
    SetCapture(GetHandle());
    // Edges are tested before headings, so a press within the slop resizes even though it also
    // lies on a heading.
    const int edge = ColumnLineAtPoint(point);
    if (edge != -1)
    {
        mPressedColumn = edge;
        // This becomes the lowest virtual x the edge may be dragged to, so the columns up to it
        // keep their minimum widths.
        mMinimumTotal = mPane->GetTotalMinimumWidth(0, edge);
        mResizing = true;
        mPane->BeginColumnResize();
        return;
    }
    mPressedColumn = ColumnIndexAtPoint(point);
    if (mPressedColumn != -1)
    {
        mPressed = true;
        RepaintHeading(mPressedColumn);
    }
}

void GridTitleBar::EvMouseMove(UINT, const TPoint &point)
{
    // EvSetCursor gets no position with its message and tests this one instead.
    mLastMouse = point;
    if (!mResizing)
    {
        // A pressed heading dragged shows the column boundary it points at across the cells.
        if (mPressed)
        {
            mDragging = true;
            mPane->SetColumnLine(GetNearestColumnLineAtPoint(point.x));
        }
        return;
    }
    // With the pane at virtual x 30, a mouse at 40 asks for 70; if the minimum total is 90, the
    // edge stops at 90.
    mPane->MoveColumnEdge(mPressedColumn, std::max(point.x + mPane->GetVirtualX(), mMinimumTotal));
    Invalidate();
    UpdateWindow(*this);
}

void GridTitleBar::EvLButtonUp(UINT, const TPoint &point)
{
    // Both flags are cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With
    // them still set, EvCaptureChanged would end the same press or resize and this method would
    // end it again.
    const bool wasPressed = std::exchange(mPressed, false);
    const bool wasResizing = std::exchange(mResizing, false);
    if (GetCapture() == GetHandle())
        ReleaseCapture();
    if (wasResizing)
    {
        mPane->EndColumnResize();
        mGrid->ReevaluateScrollBars(true);
        Invalidate();
        return;
    }
    // A drag moves no column.
    EndHeadingDrag();
    if (!wasPressed)
        return;
    const int index = ColumnIndexAtPoint(point);
    GridColumn *column = mPane->GetColumn(index);
    // Only a release on the heading that was pressed sorts. A click on the current sort column
    // flips its order; another column becomes the sort column with the order it already holds.
    if (index == mPressedColumn && column && column->CanSort())
    {
        if (column->GetId() == mSortColumn)
            column->SetSortOrder(!column->SortAscending());
        else
            MakeSortColumn(index);
        mGrid->OnSortOrderChanged(mSortColumn, column->SortAscending());
    }
    RepaintHeading(mPressedColumn);
}

void GridTitleBar::EvCaptureChanged(HWND next)
{
    // Capture passing to this same window is no loss, so the press or resize goes on.
    if (next == GetHandle())
        return;
    EndHeadingDrag();
    if (mPressed)
    {
        mPressed = false;
        RepaintHeading(mPressedColumn);
    }
    if (mResizing)
    {
        mResizing = false;
        mPane->EndColumnResize();
        mGrid->ReevaluateScrollBars(true);
        Invalidate();
    }
}

void GridTitleBar::MakeSortColumn(int index)
{
    // The sort column is kept as an id, so its index is looked up here. The id changes before the
    // old heading is repainted, or that heading would be drawn with its arrow again; callers
    // repaint the new one.
    const int old = mPane->GetColumnIndexFromId(mSortColumn);
    mSortColumn = mPane->GetColumnIdFromIndex(index);
    if (old != -1)
        RepaintHeading(old);
}

void GridTitleBar::EvLButtonDblClk(UINT, const TPoint &point)
{
    const GridColumn *column = mPane->GetColumn(ColumnLineAtPoint(point));
    if (column && column->IsSizable())
        mGrid->SetColumnWidthToFitData(column->GetId());
}

bool GridTitleBar::EvSetCursor(HWND, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, ColumnLineAtPoint(mLastMouse) != -1 ? IDC_SIZEWE : IDC_ARROW));
    return true;
}

void GridTitleBar::EvContextMenu(HWND, const TPoint &point)
{
    // The menu point is in screen coordinates, while the column lookup needs client ones.
    const TRect window = GetWindowRect();
    GridColumn *column =
        mPane->GetColumn(ColumnIndexAtPoint(TPoint(point.x - window.left, point.y - window.top)));
    if (!column || (!column->CanSort() && !column->CanUserLock()))
        return;
    const bool isSortColumn = column->GetId() == mSortColumn;
    TPopupMenu menu;
    if (column->CanSort())
    {
        // Neither order is checked on a column that is not the sort column, whatever order it
        // holds.
        menu.AppendMenu(isSortColumn && column->SortAscending() ? MF_CHECKED : MF_STRING, CmSortAscending,
                        "Sort Ascending");
        menu.AppendMenu(isSortColumn && !column->SortAscending() ? MF_CHECKED : MF_STRING, CmSortDescending,
                        "Sort Descending");
    }
    if (column->CanUserLock())
        menu.AppendMenu(column->IsLocked() ? MF_CHECKED : MF_STRING, CmProtect, "Protect");
    const int choice = menu.TrackPopupMenu(kMenuFlags, point, GetParent()->GetHandle());
    if (choice == CmSortAscending || choice == CmSortDescending)
    {
        if (!isSortColumn)
            MakeSortColumn(mPane->GetColumnIndexFromId(column->GetId()));
        column->SetSortOrder(choice == CmSortAscending);
        RepaintHeading(mPane->GetColumnIndexFromId(column->GetId()));
        mGrid->OnSortOrderChanged(column->GetId(), choice == CmSortAscending);
    }
    else if (choice == CmProtect)
    {
        column->SetLockState(!column->IsLocked());
        mPane->RefreshColumn(mPane->GetColumnIndexFromId(column->GetId()));
    }
}

void GridTitleBar::DoShowHideColumnPopupMenu(int x, int y)
{
    TPopupMenu menu;
    for (int index = 0; index < mPane->GetNumColumns(); ++index)
    {
        const GridColumn *column = mPane->GetColumn(index);
        // Commands are column ids plus one, because 0 means that nothing was chosen: column 0 is
        // command 1 and is turned back below.
        menu.AppendMenu(column->IsHidden() ? MF_STRING : MF_CHECKED, column->GetId() + 1, column->GetTitle());
    }
    const int choice = menu.TrackPopupMenu(kMenuFlags, TPoint(x, y), GetParent()->GetHandle());
    if (choice <= 0)
        return;
    const int id = choice - 1;
    mGrid->HideColumn(id, !mGrid->IsHidden(id));
}

} // namespace NKGrid
