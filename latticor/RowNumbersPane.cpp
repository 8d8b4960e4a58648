#include "latticor/RowNumbersPane.h"

#include "latticor/GridDrawing.h"
#include "latticor/GridPane.h"
#include "latticor/Latticor.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace NKGrid {

// clang-format off
DEFINE_RESPONSE_TABLE1(RowNumbersPane, TWindow)
    EV_WM_PAINT,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_LBUTTONDBLCLK,
    EV_WM_RBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_MOUSEWHEEL,
    EV_WM_TIMER,
    EV_WM_SETFOCUS,
    EV_WM_KILLFOCUS,
    EV_WM_CONTEXTMENU,
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

RowNumbersPane::RowNumbersPane(Latticor *grid, GridPane *pane) : TWindow(grid), mGrid(grid), mPane(pane) {}

bool RowNumbersPane::HasFocus() const
{
    return mHasFocus || mPane->IsEditing();
}

int RowNumbersPane::RowAt(int y) const
{
    return mPane->ClientYToRow(y);
}

namespace {
bool KeyHeld(UINT key)
{
    return GetKeyState(static_cast<int>(key)) < 0;
}
} // namespace

void RowNumbersPane::HandleRowClick(int row, bool rightButton)
{
    SetFocus();
    mPressRow = row;
    const int before[2] = {mGrid->GetSelection().First(), mGrid->GetSelection().Last()};
    mWasSelected = mGrid->IsRowSelected(row);
    const bool report = mGrid->GetSelection().Press(row, mPane->GetNumRows(), KeyHeld(VK_CONTROL),
                                                    KeyHeld(VK_SHIFT), rightButton);
    if (before[0] != -1)
        mGrid->InvalidateRowRange(before[0], before[1]);
    if (mGrid->GetSelection().First() != -1)
        mGrid->InvalidateRowRange(mGrid->GetSelection().First(), mGrid->GetSelection().Last());
    if (report)
        mGrid->OnRowSelectionChanged();
}

void RowNumbersPane::ScrollToCurrRow()
{
    const int distance = mPane->GetFirstRow() - mPaintedFirstRow;
    mPaintedFirstRow = mPane->GetFirstRow();
    if (!IsCreated() || distance == 0)
        return;
    if (std::abs(distance) < mPane->GetVisibleRows())
        ScrollWindowEx(*this, 0, -distance * mPane->GetRowHeight(),
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    else
        Invalidate();
    UpdateWindow(*this);
}

void RowNumbersPane::EvPaint()
{
    TPaintDC dc(*this);
    const TRect area = dc.GetPaintRect();
    const int width = GetClientRect().Width();
    const int height = mPane->GetRowHeight();
    mPaintedFirstRow = mPane->GetFirstRow();
    dc.FillRect(area, TBrush(GetSysColor(COLOR_BTNFACE)));
    dc.SelectObject(mGrid->GetGridFont());
    dc.SetBkMode(TRANSPARENT);
    const bool focus = HasFocus();
    const int first = std::max(RowAt(area.top), 0);
    const int last = RowAt(area.bottom - 1);
    for (int row = first; row <= last; ++row)
    {
        const int top = mPane->RowToClientY(row);
        const TRect rect(0, top, width, top + height);
        if (mGrid->IsRowSelected(row))
        {
            dc.FillRect(rect, TBrush(focus ? TColor::Black : TColor::Gray));
            dc.SetTextColor(TColor::White);
        }
        else
        {
            dc.FillRect(rect, TBrush(GetSysColor(COLOR_BTNFACE)));
            DrawRaisedFrame(dc, rect);
            dc.SetTextColor(TColor::Black);
        }
        if (!mGrid->GetDrawRowNumbers())
            continue;
        std::ostringstream label;
        mPane->GetRenderer()->GetRowLabel(row, label);
        TRect textRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
        dc.DrawText(label.str().c_str(), textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void RowNumbersPane::EvLButtonDown(UINT, const TPoint &point)
{
    mButtonDown = true;
    mPressY = point.y;
    HandleRowClick(RowAt(point.y), false);
}

void RowNumbersPane::EvLButtonUp(UINT, const TPoint &point)
{
    const bool wasDown = mButtonDown;
    mButtonDown = false;
    if (mDragging)
    {
        UpdateDropPosition(point.y);
        const int drop = mDropPos;
        EndDrag();
        mGrid->ReorderRows(drop);
        mGrid->ClearSelection(false);
        return;
    }
    if (!wasDown)
        return;
    const int row = RowAt(point.y);
    if (row < 0 || row >= mPane->GetNumRows())
        return;
    RowSelection &selection = mGrid->GetSelection();
    const int before[2] = {selection.First(), selection.Last()};
    if (!selection.Release(row, mWasSelected, KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT)))
        return;
    if (before[0] != -1)
        mGrid->InvalidateRowRange(before[0], before[1]);
    mGrid->InvalidateRowRange(row, row);
    mGrid->OnRowSelectionChanged();
}

void RowNumbersPane::EvLButtonDblClk(UINT, const TPoint &point)
{
    const int row = RowAt(point.y);
    if (row >= 0 && row < mPane->GetNumRows())
        mGrid->OnRowDoubleClick(row);
}

void RowNumbersPane::EvRButtonDown(UINT keys, const TPoint &point)
{
    SetFocus();
    const int row = RowAt(point.y);
    HandleRowClick(row, true);
    mGrid->OnRowRightClick(row, keys, point);
}

void RowNumbersPane::EvMouseMove(UINT, const TPoint &point)
{
    mLastY = point.y;
    if (mDragging)
    {
        UpdateDropPosition(point.y);
        return;
    }
    if (!mButtonDown || std::abs(point.y - mPressY) < kDragThreshold || !mGrid->IsRowSelected(mPressRow))
        return;
    mDragging = true;
    mTimerRunning = SetTimer(kAutoScrollTimer, kAutoScrollElapse) != 0;
    SetCapture(GetHandle());
    UpdateDropPosition(point.y);
}

void RowNumbersPane::UpdateDropPosition(int y)
{
    // Only a grid that both inserts and replaces rows tells the two zones of a row apart.
    if (!mGrid->GetDrawInsertLine() || !mGrid->GetRowReplace())
    {
        mDropPos = -1;
        return;
    }
    const int height = mPane->GetRowHeight();
    const int row = std::max(RowAt(y), 0);
    const int top = mPane->RowToClientY(row);
    const int third = height / 3;
    mDropPos = y >= top + height - third ? row + 1 : row;
}

void RowNumbersPane::EndDrag()
{
    mDragging = false;
    if (mTimerRunning)
        KillTimer(kAutoScrollTimer);
    mTimerRunning = false;
    if (GetCapture() == GetHandle())
        ReleaseCapture();
}

void RowNumbersPane::EvTimer(UINT_PTR id)
{
    if (id != kAutoScrollTimer || !mDragging)
        return;
    if (mLastY < 0)
        mGrid->MoveVerticalRel(-2);
    else if (mLastY > mPane->ClientHeight())
        mGrid->MoveVerticalRel(2);
    UpdateDropPosition(mLastY);
}

void RowNumbersPane::EvMouseWheel(UINT, int delta, const TPoint &)
{
    SetFocus();
    mGrid->MoveVerticalRel(-(delta / 120));
}

void RowNumbersPane::EvSetFocus(HWND)
{
    mHasFocus = true;
    mGrid->RefreshSelection(true);
}

void RowNumbersPane::EvKillFocus(HWND)
{
    mHasFocus = false;
    mGrid->RefreshSelection(true);
}

void RowNumbersPane::EvContextMenu(HWND, const TPoint &point)
{
    mGrid->HandleContextMenu(this, point);
}

void RowNumbersPane::EvDestroy()
{
    EndDrag();
    DefaultProcessing();
}

} // namespace NKGrid
