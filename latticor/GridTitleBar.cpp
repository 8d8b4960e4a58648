#include "latticor/GridTitleBar.h"

#include "latticor/GridColumn.h"
#include "latticor/GridDrawing.h"
#include "latticor/GridPane.h"
#include "latticor/Latticor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>
#include <cstdlib>

namespace NKGrid {

namespace {

constexpr int kArrowSize = 7;
constexpr int kArrowRight = 12;
constexpr UINT kMenuFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;

// The 7 x 7 sort arrow on light grey: a black triangle pointing down in the bottom four pixel rows for an
// ascending column, pointing up in the top four for a descending one.
void DrawSortArrow(TDC &dc, int x, int y, bool ascending)
{
    dc.FillRect(TRect(x, y, x + kArrowSize, y + kArrowSize), TBrush(TColor::LtGray));
    for (int step = 0; step < 4; ++step)
    {
        const int row = ascending ? y + 3 + step : y + 3 - step;
        dc.FillRect(TRect(x + step, row, x + kArrowSize - step, row + 1), TBrush(TColor::Black));
    }
}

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
    TRect rect(column->GetVXStart() - vx, 0, column->GetVXEnd() - vx + 1, GetDesiredHeight());
    dc.FillRect(rect, TBrush(pressed ? TColor::Black : TColor(GetSysColor(COLOR_BTNFACE))));
    if (!pressed)
        DrawLine(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, GetSysColor(COLOR_BTNSHADOW));
    TRect text = rect;
    if (rect.Width() > kArrowMinimumWidth)
    {
        text.right -= GridColumn::kSortArrowRoom;
        if (column->GetId() == mSortColumn)
            DrawSortArrow(dc, rect.right - kArrowRight, rect.top + (rect.Height() - kArrowSize) / 2,
                          column->SortAscending());
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(pressed ? TColor::White : TColor(GetSysColor(COLOR_BTNTEXT)));
    dc.DrawText(column->GetTitle(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void GridTitleBar::DrawCellHeadings(TDC &dc, const TRect &rect)
{
    dc.FillRect(rect, TBrush(GetSysColor(COLOR_BTNFACE)));
    dc.SelectObject(mGrid->GetTitleFont());
    for (int index = mPane->GetFirstCol(); index < mPane->GetNumColumns(); ++index)
        DrawColumnHeading(dc, index, mPressed && index == mPressedColumn);
    DrawLine(dc, 0, 0, GetClientRect().Width() - 1, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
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
    UpdateWindow(*this);
}

int GridTitleBar::ColumnLineAtPoint(const TPoint &point) const
{
    const int vx = mPane->GetVirtualX();
    for (int index = 0; index < mPane->GetNumColumns(); ++index)
    {
        const GridColumn *column = mPane->GetColumn(index);
        if (!column->IsHidden() && std::abs(column->GetVXEnd() - vx - point.x) < kEdgeSlop)
            return index;
    }
    return -1;
}

int GridTitleBar::ColumnIndexAtPoint(const TPoint &point) const
{
    return mPane->VirtualXToColumn(point.x + mPane->GetVirtualX());
}

void GridTitleBar::EvLButtonDown(UINT, const TPoint &point)
{
    mResizing = false;
    mPressed = false;
    SetCapture(GetHandle());
    const int edge = ColumnLineAtPoint(point);
    if (edge != -1)
    {
        mPressedColumn = edge;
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
    mLastMouse = point;
    if (!mResizing)
        return;
    mPane->MoveColumnEdge(mPressedColumn, std::max(point.x + mPane->GetVirtualX(), mMinimumTotal));
    Invalidate();
    UpdateWindow(*this);
}

void GridTitleBar::EvLButtonUp(UINT, const TPoint &point)
{
    const bool wasPressed = mPressed;
    mPressed = false;
    if (GetCapture() == GetHandle())
        ReleaseCapture();
    if (mResizing)
    {
        mResizing = false;
        mPane->EndColumnResize();
        mGrid->ReevaluateScrollBars(true);
        Invalidate();
        return;
    }
    if (!wasPressed)
        return;
    const int index = ColumnIndexAtPoint(point);
    GridColumn *column = mPane->GetColumn(index);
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

void GridTitleBar::MakeSortColumn(int index)
{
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
    const TRect window = GetWindowRect();
    GridColumn *column =
        mPane->GetColumn(ColumnIndexAtPoint(TPoint(point.x - window.left, point.y - window.top)));
    if (!column || (!column->CanSort() && !column->CanUserLock()))
        return;
    const bool isSortColumn = column->GetId() == mSortColumn;
    TPopupMenu menu;
    if (column->CanSort())
    {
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
        menu.AppendMenu(column->IsHidden() ? MF_STRING : MF_CHECKED, column->GetId() + 1, column->GetTitle());
    }
    const int choice = menu.TrackPopupMenu(kMenuFlags, TPoint(x, y), GetParent()->GetHandle());
    if (choice <= 0)
        return;
    const int id = choice - 1;
    mGrid->HideColumn(id, !mGrid->IsHidden(id));
}

} // namespace NKGrid
