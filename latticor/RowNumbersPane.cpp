/*
 * Paints a button for each visible row beside the cell pane and turns mouse input on it into
 * selection changes, row drags and scrolling. Row positions come from the cell pane and the click
 * rules from the grid's RowSelection, while this pane holds the state of the current press and
 * drag. A left press goes through HandleRowClick, a move past the threshold can start a drag, and
 * the release either reorders the rows or completes the selection change. Release, lost capture
 * and destruction all leave a drag through EndDrag.
 */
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
    EV_WM_KEYDOWN,
    EV_WM_TIMER,
    EV_WM_SETFOCUS,
    EV_WM_KILLFOCUS,
    EV_WM_CONTEXTMENU,
    EV_WM_DESTROY,
    EV_WM_CAPTURECHANGED,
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

void RowNumbersPane::HandleRowClick(int row)
{
    SetFocus();
    mPressRow = row;
    // The old bounds are copied before Press changes the selection, because rows that lose their
    // highlight need repainting as much as those that gain it.
    const int before[2] = {mGrid->GetSelection().First(), mGrid->GetSelection().Last()};
    // Read before Press, which may select the row; EvLButtonUp passes it to Release to tell a
    // click on an already selected row from a fresh one.
    mWasSelected = mGrid->IsRowSelected(row);
    const bool report =
        mGrid->GetSelection().Press(row, mPane->GetNumRows(), KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT));
    if (before[0] != -1)
        mGrid->InvalidateRowRange(before[0], before[1]);
    if (mGrid->GetSelection().First() != -1)
        mGrid->InvalidateRowRange(mGrid->GetSelection().First(), mGrid->GetSelection().Last());
    if (report)
        mGrid->OnRowSelectionChanged();
}

void RowNumbersPane::ScrollToCurrRow()
{
    // The distance is measured from the first row last painted or scrolled to. Going from row 10
    // to row 13 with rows 20 high shifts the strip by -60 pixels; a jump of a whole page or more
    // leaves nothing to reuse and repaints everything.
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
    // The next scroll distance is counted from here, so it must match the rows this paint draws.
    mPaintedFirstRow = mPane->GetFirstRow();
    dc.FillRect(area, TBrush(GetSysColor(COLOR_BTNFACE)));
    dc.SelectObject(mGrid->GetGridFont());
    dc.SetBkMode(TRANSPARENT);
    const bool focus = HasFocus();
    const int first = std::max(RowAt(area.top), 0);
    // The bottom of the paint area is exclusive, so the last row to draw is the one holding the
    // pixel above it.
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
        TRect textRect(rect.left + kLabelInset, rect.top + 1, rect.right - kLabelInset, rect.bottom - 1);
        dc.DrawText(label.str().c_str(), textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void RowNumbersPane::EvLButtonDown(UINT, const TPoint &point)
{
    mButtonDown = true;
    mPressY = point.y;
    HandleRowClick(RowAt(point.y));
}

void RowNumbersPane::EvLButtonUp(UINT, const TPoint &point)
{
    const bool wasDown = mButtonDown;
    mButtonDown = false;
    if (mDragging)
    {
        // The drop position is worked out again at the release point, since the last mouse move
        // may have been elsewhere.
        ShowDropIndicator(point.y);
        const int drop = mDropPos;
        EndDrag();
        mGrid->ReorderRows(drop);
        mGrid->ClearSelection(false);
        return;
    }
    // A release whose press did not arrive here, or whose drag was cancelled by lost capture, must
    // not change the selection.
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
    // Release either makes this row the whole selection or takes it out, so the row needs
    // repainting even when it lies outside the old band.
    mGrid->InvalidateRowRange(row, row);
    mGrid->OnRowSelectionChanged();
}

void RowNumbersPane::EvLButtonDblClk(UINT, const TPoint &point)
{
    const int row = RowAt(point.y);
    if (row >= 0 && row < mPane->GetNumRows())
        mGrid->OnRowDoubleClick(row);
}

// Leaves mButtonDown alone, so a right press by itself neither starts a drag nor makes a later
// left release act on the selection.
void RowNumbersPane::EvRButtonDown(UINT keys, const TPoint &point)
{
    SetFocus();
    const int row = RowAt(point.y);
    HandleRowClick(row);
    mGrid->OnRowRightClick(row, keys, point);
}

void RowNumbersPane::EvMouseMove(UINT, const TPoint &point)
{
    // Kept for EvTimer, which gets no mouse position of its own.
    mLastY = point.y;
    if (mDragging)
    {
        ShowDropIndicator(point.y);
        return;
    }
    // The pressed row must be selected, as a press can be refused, for example a Ctrl press away
    // from the band when only continuous selections are allowed.
    if (!mButtonDown || std::abs(point.y - mPressY) < kDragThreshold || !mGrid->IsRowSelected(mPressRow))
        return;
    mDragging = true;
    mTimerRunning = SetTimer(kAutoScrollTimer, kAutoScrollElapse) != 0;
    SetCapture(GetHandle());
    ShowDropIndicator(point.y);
}

void RowNumbersPane::ShowDropIndicator(int y)
{
    if (!mGrid->GetDrawInsertLine() || !mGrid->GetRowReplace())
    {
        mDropPos = -1;
        RemoveDropIndicator();
        return;
    }
    const int height = mPane->GetRowHeight();
    const int row = std::max(RowAt(y), 0);
    const int top = mPane->RowToClientY(row);
    // With rows 20 high a third is 6: offsets 0 to 5 insert before the row, 14 to 19 insert after
    // it, and 6 to 13 mean the row itself. The upper and middle zones give the same drop position
    // and differ only in the indicator.
    const int third = height / 3;
    int line = -1;
    if (y < top + third)
    {
        mDropPos = row;
        line = top;
    }
    else if (y >= top + height - third)
    {
        mDropPos = row + 1;
        line = top + height;
    }
    else
        mDropPos = row;
    mPane->SetInsertLine(mHighlightInsert ? line : -1);
    // The row is marked only in the middle zone, where no line was chosen.
    mPane->SetReplaceRow(mHighlightRow && line == -1 ? row : -1);
}

void RowNumbersPane::RemoveDropIndicator()
{
    mPane->SetInsertLine(-1);
    mPane->SetReplaceRow(-1);
}

void RowNumbersPane::EndDrag()
{
    // Cleared before the capture is released, so that the capture change this causes finds no drag
    // and EvCaptureChanged does not end it a second time.
    mDragging = false;
    RemoveDropIndicator();
    if (mTimerRunning)
        KillTimer(kAutoScrollTimer);
    mTimerRunning = false;
    if (GetCapture() == GetHandle())
        ReleaseCapture();
}

void RowNumbersPane::EvCaptureChanged(HWND next)
{
    if (next == GetHandle() || !mDragging)
        return;
    // Without this, the next mouse move could start the drag again although the button's release
    // may go elsewhere.
    mButtonDown = false;
    EndDrag();
}

void RowNumbersPane::EvTimer(UINT_PTR id)
{
    if (id != kAutoScrollTimer || !mDragging)
        return;
    // Scrolls two rows per tick while the mouse was last seen above or below the pane, and rests
    // while it is inside.
    const int step = mLastY < 0 ? -2 : mLastY > mPane->ClientHeight() ? 2 : 0;
    if (step == 0)
        return;
    // The indicator goes before the rows move under it, and comes back at the new rows.
    RemoveDropIndicator();
    mGrid->MoveVerticalRel(step);
    ShowDropIndicator(mLastY);
}

void RowNumbersPane::EvMouseWheel(UINT, int delta, const TPoint &)
{
    SetFocus();
    // A wheel notch is 120 units and a positive delta moves towards the first row: 240 gives -2.
    mGrid->MoveVerticalRel(-(delta / 120));
}

void RowNumbersPane::EvKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // A click on a row or a cell leaves the focus here: the grid hears the keys as it does from the cell
    // pane, or Insert and Delete would never reach a list clicked into. The key then goes on as before
    // (to the window around the grid, for Escape in a dialog).
    mGrid->OnKeyDown(key, repeatCount, flags);
    DefaultProcessing();
}

void RowNumbersPane::EvSetFocus(HWND)
{
    // Set before the refresh, because painting asks HasFocus whether selected rows are black or
    // gray.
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
    // Stops the timer and gives up the capture before the default processing of the destruction.
    EndDrag();
    DefaultProcessing();
}

} // namespace NKGrid
