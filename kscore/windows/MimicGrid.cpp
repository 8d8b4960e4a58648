/*
 * Lays out equal cells in a window, turns client points into cell indexes and indexes into
 * rectangles to repaint, and handles the mouse over them. Relayout derives columns, rows and
 * visible counts from the client area and cell size; scrolling, hit-testing and invalidating read
 * those results, so it has to run again after the count or size changes. A press near a border
 * starts a drag, tracked as an XOR line, that becomes a new cell size on release; a press
 * elsewhere begins a click that the release completes as a selection. mDrag and mClickBegun carry
 * that choice between mouse messages.
 */
#include "kscore/windows/MimicGrid.h"

#include "platform/owl/GdiObjects.h"
#include "platform/owl/TClientDC.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// clang-format off
DEFINE_RESPONSE_TABLE1(MimicGrid, TWindow)
    EV_WM_SIZE,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_LBUTTONDBLCLK,
    EV_WM_MOUSEMOVE,
    EV_WM_SETCURSOR,
    EV_WM_CAPTURECHANGED,
END_RESPONSE_TABLE;
// clang-format on

MimicGrid::MimicGrid(TWindow *parent) : TWindow(parent) {}

MimicGrid::MimicGrid(TWindow *parent, KeyDown keyDown) : TWindow(parent), SelectionLogic(std::move(keyDown))
{
}

void MimicGrid::SetupWindow()
{
    TWindow::SetupWindow();
    // Runs after the base has created the window, since Relayout treats an uncreated window's
    // client area as empty.
    Relayout();
}

// The divisions round down, leaving partly shown cells out of the visible counts. A client area of
// 105 by 48 with 10 by 10 cells gives 10 columns and 4 visible rows; 64 cells then give 6 rows,
// with the last 4 cells in a row beyond that count.
void MimicGrid::Relayout()
{
    const TRect client = IsCreated() ? GetClientRect() : TRect(0, 0, 0, 0);
    mVisibleRows = client.Height() / mCellHeight;
    mVisibleColumns = client.Width() / mCellWidth;
    if (mColumnsFollowWidth)
        mColumns = mVisibleColumns;
    else
    {
        mColumns = mFixedColumnCount;
        // Keeps the view from running past the last column: 20 columns with 12 visible and first
        // column 10 moves to first column 8.
        if (mFirstColumn + mVisibleColumns > mFixedColumnCount)
            mFirstColumn = std::max(0, mFixedColumnCount - mVisibleColumns);
    }
    // A window narrower than one cell still shows one column.
    mColumns = std::max(mColumns, 1);
    mRows = mCellCount / mColumns;
}

void MimicGrid::SetCellSize(int width, int height)
{
    // Compared unsigned, as sizes: a negative size is a huge one and stays.
    mCellWidth = static_cast<unsigned>(width) < static_cast<unsigned>(mMinCellWidth) ? mMinCellWidth : width;
    mCellHeight =
        static_cast<unsigned>(height) < static_cast<unsigned>(mMinCellHeight) ? mMinCellHeight : height;
    if (!IsCreated())
        return;
    Relayout();
    OnCellSizeChanged();
    Invalidate();
}

// The count outlives Relayout only while mColumnsFollowWidth is off; otherwise the width decides
// again. A width of 400 over 16 columns gives cells of 25 by 25; before creation, or for a count
// of zero, the minimum width is used.
void MimicGrid::SetColumnCount(int columns)
{
    mFixedColumnCount = mColumns = columns;
    const int width = IsCreated() && columns > 0 ? GetClientRect().Width() / columns : 0;
    mCellWidth = std::max(width, mMinCellWidth);
    mCellHeight = mCellWidth;
    Relayout();
}

void MimicGrid::SetTopRow(int row)
{
    // Positive when moving up, which shifts the pixels down: from row 5 to row 7 with cells 10
    // high, -2 moves them 20 up. A jump of a screenful or more has nothing to reuse and repaints
    // everything.
    const int delta = mTopRow - row;
    mTopRow = row;
    if (!IsCreated())
        return;
    if (std::abs(delta) < mVisibleRows)
    {
        ScrollWindowEx(*this, 0, delta * mCellHeight, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
        UpdateWindow(*this);
    }
    else
        Invalidate();
}

void MimicGrid::SetFirstColumn(int column)
{
    if (column < 0 || column >= mColumns)
        return;
    // With 20 columns and 8 visible, a request for 15 gives 12, so the view ends at the last
    // column.
    column = std::max(0, std::min(column, mColumns - mVisibleColumns));
    const int delta = mFirstColumn - column;
    mFirstColumn = column;
    if (!IsCreated())
        return;
    if (std::abs(delta) < mVisibleColumns)
    {
        ScrollWindowEx(*this, delta * mCellWidth, 0, SW_INVALIDATE | SW_ERASE);
        UpdateWindow(*this);
    }
    else
        Invalidate();
}

void MimicGrid::InvalidateCell(int index)
{
    const int firstVisible = mTopRow * mColumns + mFirstColumn;
    if (index < firstVisible || index >= mCellCount || !IsCreated())
        return;
    const int offset = index - firstVisible;
    const int left = (offset % mColumns) * mCellWidth;
    const int top = (offset / mColumns) * mCellHeight;
    // The cell without its border lines, which stay as they are.
    InvalidateRect(TRect(left + kBorderMargin, top + kBorderMargin, left + mCellWidth - 2 * kBorderMargin,
                         top + mCellHeight - kBorderMargin));
}

void MimicGrid::InvalidateVisibleCells()
{
    const int lastColumn = std::min(mFirstColumn + mVisibleColumns, mColumns);
    // mRows leaves out an unfilled last row and mVisibleRows one partly in view, so the loop
    // includes lastRow itself; InvalidateCell drops indexes past the count.
    const int lastRow = std::min(mTopRow + mVisibleRows, mRows);
    for (int column = mFirstColumn; column < lastColumn; ++column)
        for (int row = mTopRow; row <= lastRow; ++row)
            InvalidateCell(row * mColumns + column);
}

void MimicGrid::EnsureSelectionBits()
{
    if (!mSelection)
        mSelection = std::make_unique<TBitField>();
}

// A true answer can still name a place past the last cell, which IndexFromPoint turns into -1 and
// other callers must check for. The outputs may be written even when the answer is false.
bool MimicGrid::CellFromPoint(const TPoint &point, int &column, int &row) const
{
    if (point.x < 0 || point.y < 0)
        return false;
    column = point.x / mCellWidth + mFirstColumn;
    if (column >= mColumns)
        return false;
    row = point.y / mCellHeight;
    // A partly shown last row counts.
    if (row > mVisibleRows)
        return false;
    row += mTopRow;
    return true;
}

int MimicGrid::IndexFromPoint(const TPoint &point) const
{
    int column = 0;
    int row = 0;
    if (!CellFromPoint(point, column, row))
        return -1;
    const int index = row * mColumns + column;
    return index < mCellCount ? index : -1;
}

bool MimicGrid::IsSelected(int index) const
{
    return mSelection && index >= 0 && mSelection->IsSet(static_cast<DWORD>(index));
}

void MimicGrid::ClearSelection()
{
    if (!mSelection)
        return;
    mSelection->ClearAll();
    InvalidateVisibleCells();
}

void MimicGrid::SetSelected(int first, int end, bool select)
{
    if (!mSelection || first < 0)
        return;
    for (int i = first; i < end; ++i)
    {
        mSelection->SetTo(static_cast<DWORD>(i), select);
        InvalidateCell(i);
    }
}

bool MimicGrid::GetCellTooltip(int, int, ORX::String &)
{
    return false;
}

void MimicGrid::OnCellDblClick(int, int) {}

void MimicGrid::OnBorderDblClick() {}

void MimicGrid::OnCellSizeChanged() {}

// With cells of 10, 21 hits border 20 after 2 cells, 29 hits border 30 after 3, and 25 hits none.
// A coordinate near 0 gives border 0 and count 0, and a miss leaves the outputs alone.
bool MimicGrid::BorderHit(int coordinate, int cellSize, int &border, int &count)
{
    const int cell = coordinate / cellSize;
    const int rest = coordinate % cellSize;
    if (rest <= kBorderMargin)
    {
        border = cell * cellSize;
        count = cell;
        return true;
    }
    if (cellSize - rest <= kBorderMargin)
    {
        border = (cell + 1) * cellSize;
        count = cell + 1;
        return true;
    }
    return false;
}

void MimicGrid::DrawDragLine()
{
    // Drawn in XOR, so drawing it again at the same place takes it away.
    TClientDC dc(*this);
    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(TPen(TColor(BYTE(128), BYTE(128), BYTE(128)), 3));
    const TRect client = GetClientRect();
    if (mDrag == Drag::Width)
    {
        dc.MoveTo(mDragLine - 1, 0);
        dc.LineTo(mDragLine - 1, client.Height());
    }
    else
    {
        dc.MoveTo(0, mDragLine - 1);
        dc.LineTo(client.Width(), mDragLine - 1);
    }
}

void MimicGrid::EvSize(UINT, const TSize &size)
{
    Relayout();
    if (size.cx != mLastClientSize.cx)
        Invalidate();
    mLastClientSize = size;
}

void MimicGrid::EvLButtonDown(UINT, const TPoint &point)
{
    int border = 0;
    int count = 0;
    if (mBorderResizeAllowed)
    {
        // Border 0 has no cell before it to resize, so it starts no drag. Where two borders cross,
        // the width is dragged.
        if (BorderHit(point.x, mCellWidth, border, count) && border != 0)
        {
            mDrag = Drag::Width;
            mDragOrigin = border - mCellWidth;
        }
        else if (BorderHit(point.y, mCellHeight, border, count) && border != 0)
        {
            mDrag = Drag::Height;
            mDragOrigin = border - mCellHeight;
        }
    }
    if (mDrag != Drag::None)
    {
        mDragLine = border;
        mDragCount = count;
        DrawDragLine();
        SetCapture(GetHandle());
        return;
    }
    SetFocus();
    mClickBegun = true;
    BeginClick(IndexFromPoint(point));
}

HCURSOR MimicGrid::CursorAt(const TPoint &point) const
{
    int border = 0;
    int count = 0;
    if (point.x >= 0 && point.y >= 0)
    {
        if (BorderHit(point.x, mCellWidth, border, count))
            return LoadCursor(nullptr, IDC_SIZEWE);
        if (BorderHit(point.y, mCellHeight, border, count))
            return LoadCursor(nullptr, IDC_SIZENS);
    }
    return GetClassCursor() ? GetClassCursor() : LoadCursor(nullptr, IDC_ARROW);
}

bool MimicGrid::EvSetCursor(HWND window, UINT hitTest, UINT)
{
    // Default handling covers other windows and the parts outside the client area. The message
    // brings no position, so the one EvMouseMove kept is used.
    if (window != GetHandle() || hitTest != HTCLIENT)
        return DefaultProcessing() != 0;
    ::SetCursor(CursorAt(mLastMouse));
    return true;
}

void MimicGrid::EvMouseMove(UINT, const TPoint &point)
{
    mLastMouse = point;
    if (mDrag == Drag::None)
    {
        // The cursor was chosen before this move arrived: choose it again where the mouse is now.
        ::SetCursor(CursorAt(point));
        int column = 0;
        int row = 0;
        const bool inCell = CellFromPoint(point, column, row);
        const int cell = inCell ? row * mColumns + column : -1;
        if (cell == mTipCell)
            return;
        mTipCell = cell;
        ORX::String text;
        if (!inCell || !GetCellTooltip(column, row, text))
            text = ORX::String();
        SetToolTip(text);
        return;
    }
    // The old line goes first, at the position it was drawn with; moving mDragLine before that
    // would leave it on the screen.
    DrawDragLine();
    if (mDrag == Drag::Width)
        mDragLine = point.x - mDragOrigin > mMinCellWidth ? point.x : mDragOrigin + mMinCellWidth;
    else
        mDragLine = point.y - mDragOrigin > mMinCellHeight ? point.y : mDragOrigin + mMinCellHeight;
    DrawDragLine();
}

void MimicGrid::EvLButtonUp(UINT, const TPoint &point)
{
    if (mDrag == Drag::None)
    {
        // Only the release of a press this grid took as a click selects: the release after a double
        // click has no press of its own (the double click stands in for it), and after a border's double
        // click has laid the cells out anew it would land on whatever cell is now under the pointer.
        if (!std::exchange(mClickBegun, false))
            return;
        SetFocus();
        ClickSelect(IndexFromPoint(point), SelectableCount());
        return;
    }
    mDragCount = std::max(mDragCount, 1);
    // Erased while mDrag still holds the direction. mDrag is then cleared before ReleaseCapture,
    // which triggers EvCaptureChanged; that would otherwise draw the line once more.
    DrawDragLine();
    const Drag drag = std::exchange(mDrag, Drag::None);
    const TSize before(mCellWidth, mCellHeight);
    // The distance is shared by the cells before the line: 90 over 3 cells makes them 30 wide, and
    // a press without movement gives the old size back.
    if (drag == Drag::Width)
        SetCellSize(mDragLine / mDragCount, mCellHeight);
    else
        SetCellSize(mCellWidth, mDragLine / mDragCount);
    ReleaseCapture();
    CellSizeChosen(before);
}

void MimicGrid::EvCaptureChanged(HWND next)
{
    if (next == GetHandle() || mDrag == Drag::None)
        return;
    DrawDragLine();
    mDrag = Drag::None;
}

void MimicGrid::CellSizeChosen(const TSize &before)
{
    if (mCellSizeChosen && (before.cx != mCellWidth || before.cy != mCellHeight))
        mCellSizeChosen();
}

void MimicGrid::EvLButtonDblClk(UINT, const TPoint &point)
{
    mClickBegun = false;
    int border = 0;
    int count = 0;
    if (BorderHit(point.x, mCellWidth, border, count) || BorderHit(point.y, mCellHeight, border, count))
    {
        const TSize before(mCellWidth, mCellHeight);
        OnBorderDblClick();
        CellSizeChosen(before);
        return;
    }
    int column = 0;
    int row = 0;
    if (CellFromPoint(point, column, row))
        OnCellDblClick(column, row);
}
