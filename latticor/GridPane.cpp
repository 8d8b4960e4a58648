#include "latticor/GridPane.h"

#include "latticor/CellData.h"
#include "latticor/ControlAlias.h"
#include "latticor/GridEditors.h"
#include "latticor/GridItemControl.h"
#include "latticor/GridRenderer.h"
#include "latticor/Latticor.h"
#include "latticor/LatticorClass.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/WindowUpdate.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace NKGrid {

namespace {

// How far a press on a cell moves, either way, before it drags the cell.
constexpr int kCellDragDistance = 4;

// One off-screen bitmap for every pane of the process, grown to the largest pane painted so far.
TBitmap &OffscreenBitmap(int width, int height)
{
    static std::optional<TBitmap> bitmap;
    if (!bitmap || bitmap->Width() < width || bitmap->Height() < height)
    {
        const int w = bitmap ? std::max(bitmap->Width(), width) : width;
        const int h = bitmap ? std::max(bitmap->Height(), height) : height;
        bitmap.emplace(w, h);
    }
    return *bitmap;
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(GridPane, TWindow)
    EV_WM_PAINT,
    EV_WM_SHOWWINDOW,
    EV_WM_DESTROY,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONDBLCLK,
    EV_WM_KEYDOWN,
    EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;
// clang-format on

GridPane::GridPane(Latticor *grid, int flags)
    : TWindow(grid), mGrid(grid), mRenderer(grid), mFlags(flags),
      mAlias(std::make_unique<ControlAlias>(*this)),
      mCellButton(new TButton(this, kCellButtonId, "...", 0, 0, 0, 0))
{
    mCellButton->Attr.Style &= ~WS_VISIBLE;
}

GridPane::~GridPane()
{
    if (mEditValue)
        mEditValue->Release();
}

int GridPane::ClientHeight() const
{
    return IsCreated() ? GetClientRect().Height() : 0;
}

int GridPane::ClientWidth() const
{
    return IsCreated() ? GetClientRect().Width() : 0;
}

int GridPane::ClientYToRow(int y) const
{
    const int v = y + mVY;
    return v < 0 ? -1 : v / mRowHeight;
}

TRect GridPane::CellRect(int index, int row) const
{
    const GridColumn *column = mColumns.At(index);
    if (!column)
        return {};
    const int top = RowToClientY(row);
    return {column->GetVXStart() - mVX, top, column->GetVXEnd() - mVX, top + GetCellHeight()};
}

void GridPane::SetNumRows(int rows)
{
    rows = std::max(rows, 0);
    const int old = mNumRows;
    mNumRows = rows;
    if (old != rows)
        RefreshRange(RowRange(std::min(old, rows), std::max(old, rows)));
}

void GridPane::InformRowAdd(int row)
{
    ++mNumRows;
    RefreshRange(RowRange(row, mNumRows - 1));
}

void GridPane::InformRowDelete(int row)
{
    if (row == mEditRow)
        AbortCellEdit();
    RefreshRange(RowRange(row, std::max(mNumRows - 1, row)));
    mNumRows = std::max(mNumRows - 1, 0);
}

void GridPane::InformRowReorder(unsigned long count, const unsigned long *rows, unsigned long insertPos)
{
    long lowest = static_cast<long>(insertPos);
    long highest = lowest;
    for (unsigned long i = 0; i < count; ++i)
    {
        lowest = std::min(lowest, static_cast<long>(rows[i]));
        highest = std::max(highest, static_cast<long>(rows[i]));
    }
    RefreshRange(RowRange(static_cast<int>(lowest), static_cast<int>(highest)));
}

void GridPane::GotoRow(int row, bool keepLastPageFull)
{
    row = std::max(row, 0);
    if (row == mFirstRow || mColumns.Count() == 0 || !IsCreated())
        return;
    row = std::min(row, std::max(mNumRows - 1, 0));
    if (keepLastPageFull && row > mNumRows - GetVisibleRows())
        row = std::max(mNumRows - GetVisibleRows(), 0);
    if (row == mFirstRow)
        return;
    const int distance = row - mFirstRow;
    mFirstRow = row;
    mVY = row * mRowHeight;
    if (std::abs(distance) < GetVisibleRows())
        ScrollWindowEx(*this, 0, -distance * mRowHeight, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    else
        Invalidate();
    UpdateWindow(*this);
}

void GridPane::GotoCol(int index)
{
    index = std::max(index, 0);
    if (index == mFirstCol || index >= mColumns.Count())
        return;
    index = std::min(index, GetLastPositionableCol());
    if (index == mFirstCol)
        return;
    const int distance = mColumns.At(mFirstCol)->GetVXStart() - mColumns.At(index)->GetVXStart();
    mFirstCol = index;
    mVX = mColumns.At(index)->GetVXStart();
    if (!IsCreated())
        return;
    if (std::abs(distance) < ClientWidth())
        ScrollWindowEx(*this, distance, 0, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    else
        Invalidate();
    UpdateWindow(*this);
}

RowRange GridPane::GetVisibleRange() const
{
    const int last = std::min(mFirstRow + GetVisibleRows(), mNumRows - 1);
    if (mNumRows == 0 || last < mFirstRow)
        return {};
    return RowRange(mFirstRow, last);
}

int GridPane::GetLastPositionableCol() const
{
    return mColumns.LastPositionable(ClientWidth());
}

void GridPane::Refresh()
{
    if (IsCreated())
        Invalidate();
}

void GridPane::InvalidateBand(int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, ClientHeight());
    if (top < bottom)
        InvalidateRect(TRect(0, top, ClientWidth(), bottom));
}

void GridPane::RefreshRow(int row)
{
    if (IsCreated())
        InvalidateBand(RowToClientY(row), RowToClientY(row + 1));
}

void GridPane::RefreshRange(const RowRange &range)
{
    if (IsCreated() && !range.IsEmpty())
        InvalidateBand(RowToClientY(range.GetStart()), RowToClientY(range.GetEnd() + 1));
}

void GridPane::RefreshVisiblePartOfRange(const RowRange &range)
{
    RowRange visible(mFirstRow, mFirstRow + GetVisibleRows());
    visible &= range;
    RefreshRange(visible);
}

void GridPane::RefreshColumn(int index)
{
    if (GridColumn *column = mColumns.At(index))
        column->Refresh();
}

void GridPane::RefreshColumnStrip(const GridColumn &column)
{
    if (!IsCreated() || column.IsHidden())
        return;
    const int left = column.GetVXStart() - mVX;
    const int right = column.GetVXEnd() - mVX + 1;
    if (right <= 0 || left >= ClientWidth())
        return;
    InvalidateRect(TRect(left, 0, right, std::min(RowToClientY(mNumRows), ClientHeight())));
}

void GridPane::RefreshCell(int index, int row)
{
    const GridColumn *column = mColumns.At(index);
    if (!IsCreated() || !column || column->IsHidden())
        return;
    TRect rect = CellRect(index, row);
    // The grid lines right of and below the cell are painted with it.
    InvalidateRect(TRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1));
}

void GridPane::InvalidateCellRange(int id1, int id2, int row1, int row2)
{
    const GridColumn *first = mColumns.ById(id1);
    const GridColumn *last = mColumns.ById(id2);
    if (!first || !last)
        return;
    RowRange rows(row1, row2);
    rows &= RowRange(mFirstRow, mFirstRow + GetVisibleRows());
    if (rows.IsEmpty())
        return;
    const int left = std::max(first->GetVXStart() - mVX, 0);
    const int right = std::min(last->GetVXEnd() - mVX + 1, ClientWidth());
    const int top = std::max(RowToClientY(rows.GetStart()), 0);
    const int bottom = std::min(RowToClientY(rows.GetEnd() + 1), ClientHeight());
    if (left < right && top < bottom)
        InvalidateRect(TRect(left, top, right, bottom));
}

void GridPane::SetDrawGridLines(bool draw)
{
    mDrawGridLines = draw;
    Refresh();
}

void GridPane::SetInsertLine(int y)
{
    if (y == mInsertLineY)
        return;
    if (IsCreated() && mInsertLineY != -1)
        InvalidateRect(InsertLineRect(mInsertLineY));
    mInsertLineY = y;
    if (IsCreated() && y != -1)
        InvalidateRect(InsertLineRect(y));
}

void GridPane::SetReplaceRow(int row)
{
    if (row == mReplaceRow)
        return;
    if (IsCreated() && mReplaceRow != -1)
        InvalidateRect(ReplaceRowRect(mReplaceRow));
    mReplaceRow = row;
    if (IsCreated() && row != -1)
        InvalidateRect(ReplaceRowRect(row));
}

void GridPane::SetColumnLine(int x)
{
    if (x == mColumnLineX)
        return;
    if (IsCreated() && mColumnLineX != -1)
        InvalidateRect(ColumnLineRect(mColumnLineX));
    mColumnLineX = x;
    if (IsCreated() && x != -1)
        InvalidateRect(ColumnLineRect(x));
}

void GridPane::PaintMarks(TDC &dc, const TRect &area)
{
    const auto invert = [&](const TRect &mark) {
        const TRect part(std::max(mark.left, area.left), std::max(mark.top, area.top),
                         std::min(mark.right, area.right), std::min(mark.bottom, area.bottom));
        if (!part.IsEmpty())
            dc.PatBlt(part.left, part.top, part.Width(), part.Height(), DSTINVERT);
    };
    if (mReplaceRow != -1)
        invert(ReplaceRowRect(mReplaceRow));
    if (mInsertLineY != -1)
        invert(InsertLineRect(mInsertLineY));
    if (mColumnLineX != -1)
        invert(ColumnLineRect(mColumnLineX));
}

void GridPane::AddColumn(std::unique_ptr<GridColumn> column)
{
    mColumns.Add(std::move(column), this);
}

void GridPane::FlushColumns()
{
    mColumns.Flush();
    mFirstCol = 0;
    mVX = 0;
    Refresh();
}

void GridPane::HideColumn(int id, bool hide)
{
    if (!mColumns.Hide(id, hide))
        return;
    Refresh();
    mGrid->RepaintTitles();
}

void GridPane::SetColumnWidth(int index, int width)
{
    mColumns.BeginResize();
    mColumns.SetWidth(index, width);
    Refresh();
    PlaceEditor();
}

void GridPane::BeginColumnResize()
{
    mColumns.BeginResize();
}

void GridPane::MoveColumnEdge(int index, int x)
{
    mColumns.MoveEdge(index, x);
}

void GridPane::EndColumnResize()
{
    if (IsCreated() && mColumns.DirtyMin() <= mColumns.DirtyMax())
        InvalidateRect(TRect(mColumns.DirtyMin() - mVX, 0, mColumns.DirtyMax() - mVX + 1, ClientHeight()));
    PlaceEditor();
    mGrid->OnColWidthsChanged();
}

void GridPane::EvPaint()
{
    TPaintDC dc(*this);
    const TRect area = dc.GetPaintRect();
    if (area.IsEmpty())
        return;
    TMemoryDC memory(OffscreenBitmap(ClientWidth(), ClientHeight()));
    memory.SetBkColor(GetSysColor(COLOR_WINDOW));
    memory.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    memory.FillRect(area, TBrush(GetSysColor(COLOR_WINDOW)));
    PaintCells(memory, area);
    PaintMarks(memory, area);
    memory.SetBkColor(TColor::White);
    dc.BitBlt(area.left, area.top, area.Width(), area.Height(), memory, area.left, area.top, SRCCOPY);
}

void GridPane::PaintCells(TDC &dc, const TRect &area)
{
    const int firstCol = mColumns.VirtualXToColumn(area.left + mVX);
    const int lastCol = mColumns.VirtualXToColumn(area.right - 1 + mVX);
    if (firstCol < 0)
        return;
    const int firstRow = std::max(ClientYToRow(area.top), 0);
    const int lastRow = std::max(ClientYToRow(area.bottom - 1), firstRow);
    const int width = ClientWidth();
    const int height = ClientHeight();
    const bool highlighted = mGrid->IsHighlighted();
    const TPen linePen(GetSysColor(COLOR_BTNFACE));
    mRenderer->OnBeginPaint();
    for (int row = firstRow; row <= lastRow; ++row)
    {
        const bool isRow = row < mNumRows;
        // A source is asked about its own rows only; the rows below the last are lines and blanks.
        if (isRow)
            mRenderer->OnBeginRow(row);
        const int top = RowToClientY(row);
        if (mDrawGridLines)
        {
            dc.SelectObject(linePen);
            dc.MoveTo(0, top + mRowHeight - 1);
            dc.LineTo(width, top + mRowHeight - 1);
        }
        for (int index = firstCol; index <= lastCol; ++index)
        {
            GridColumn *column = mColumns.At(index);
            if (!column || column->IsHidden())
                continue;
            const int id = column->GetId();
            if (isRow)
                mRenderer->OnBeginColumn(id, row);
            const int left = column->GetVXStart() - mVX;
            const int right = column->GetVXEnd() - mVX;
            if (mDrawGridLines)
            {
                dc.SelectObject(linePen);
                dc.MoveTo(right, top);
                dc.LineTo(right, std::min(top + mRowHeight, height));
            }
            const GridPaintInfo info{id, left, right, area.left, area.right, top};
            if (mRenderer->OnPaintColumn(dc, info, row, lastRow) || !isRow)
                continue;
            const CellState state = mGrid->GetCellState(id, row);
            if (state == CellBlank)
                continue;
            TRect rect(left, top, right, top + GetCellHeight());
            const bool selected = mGrid->IsRowSelected(row);
            mRenderer->OnSetupDC(dc, id, row, state, selected, highlighted);
            mRenderer->OnPaintCell(dc, id, row, rect, selected, highlighted);
        }
    }
    mRenderer->OnEndPaint();
}

void GridPane::EvShowWindow(bool show, UINT)
{
    DefaultProcessing();
    // Hidden with its window or its tab: the user is elsewhere, whether or not the editor had the keyboard
    // (a window made active by nobody after a message box has none).
    if (!show)
        LeaveEdit();
}

void GridPane::EvDestroy()
{
    // The editor's window went first, with the pane's other children: what it held is not stored.
    AbortCellEdit();
    DefaultProcessing();
}

void GridPane::EvLButtonDown(UINT keys, const TPoint &point)
{
    mClickPassedOn = false;
    mDragArmed = false;
    // A click in the cells asks the open editor's value first, before the pane takes the keyboard from it: a
    // refused text keeps the editor where it is, and the click does nothing more.
    if (IsEditing() && !AcceptChanges())
        return;
    SetFocus();
    const int row = ClientYToRow(point.y);
    const int index = mColumns.VirtualXToColumn(point.x + mVX);
    if (row < 0 || index < 0)
        return;
    mGrid->HandleRowClick(row);
    const int id = mColumns.IdFromIndex(index);
    if (mGrid->GetCellState(id, row) != CellNormal || !EditCell(index, row, false))
    {
        mDragArmed = row < mNumRows;
        mDragFrom = point;
        mDragColumn = id;
        mDragRow = row;
        return;
    }
    // The click goes on to the new editor, so that a check box toggles at once, a drop-down list opens
    // and an edit puts its caret where the click was. The rest of the click (moves and the release),
    // which reaches this pane, follows it.
    mClickPassedOn = true;
    PassMouseOn(WM_LBUTTONDOWN, keys, point);
}

void GridPane::PassMouseOn(UINT message, UINT keys, const TPoint &point)
{
    if (!IsEditing())
        return;
    const TRect cell = CellRect(mEditIndex, mEditRow);
    mEditor->SendMessage(message, keys, MAKELPARAM(point.x - cell.left, point.y - cell.top));
}

void GridPane::EvMouseMove(UINT keys, const TPoint &point)
{
    if (mClickPassedOn)
        PassMouseOn(WM_MOUSEMOVE, keys, point);
    if (!mDragArmed)
        return;
    if (!(keys & MK_LBUTTON))
    {
        mDragArmed = false;
        return;
    }
    if (std::abs(point.x - mDragFrom.x) <= kCellDragDistance &&
        std::abs(point.y - mDragFrom.y) <= kCellDragDistance)
        return;
    mDragArmed = false;
    mGrid->OnBeginCellDrag(mDragColumn, mDragRow);
}

void GridPane::EvLButtonUp(UINT keys, const TPoint &point)
{
    mDragArmed = false;
    if (!mClickPassedOn)
        return;
    mClickPassedOn = false;
    PassMouseOn(WM_LBUTTONUP, keys, point);
}

void GridPane::EvLButtonDblClk(UINT, const TPoint &point)
{
    const int row = ClientYToRow(point.y);
    const int index = mColumns.VirtualXToColumn(point.x + mVX);
    if (row >= 0 && row < mNumRows && index >= 0)
        mGrid->OnCellDblClick(mColumns.IdFromIndex(index), row, point);
}

void GridPane::EvKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    mGrid->OnKeyDown(key, repeatCount, flags);
}

LRESULT GridPane::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    if (IsEditing() && id == static_cast<UINT>(kEditorId))
    {
        // A choice from the open list of a drop-down is stored as it is made; the editor stays for the next
        // key. A key on the closed box only steps what the editor shows: it is stored when the edit is
        // accepted and thrown away by Escape, as a typed text is.
        if (notifyCode == CBN_SELENDOK && mEditItem && ChoiceFromOpenList())
        {
            mEditItem->TransferData(true);
            // A choice from the list is the source's own text: a refusal of it is told and forgotten.
            if (IsEditing())
                mEditValue->TakeRefusal();
        }
        if (IsEditing())
            mGrid->OnControlNotify(static_cast<int>(notifyCode), mColumns.IdFromIndex(mEditIndex), mEditRow);
        return 0;
    }
    if (IsEditing() && id == static_cast<UINT>(kCellButtonId))
    {
        mGrid->OnCellButton(mColumns.IdFromIndex(mEditIndex), mEditRow);
        RefreshCell(mEditIndex, mEditRow);
        // The button may have changed the value: the editor shows it and takes the focus back.
        if (IsEditing())
        {
            if (mEditItem)
                mEditItem->TransferData(false);
            mEditor->SetFocus();
        }
        return 0;
    }
    return TWindow::EvCommand(id, control, notifyCode);
}

bool GridPane::ChoiceFromOpenList() const
{
    const auto *box = dynamic_cast<const TComboBox *>(mEditor);
    return box && box->GetDroppedState();
}

bool GridPane::EditCell(int index, int row, bool selectAll)
{
    if (!AcceptChanges())
        return false;
    if (index < 0 || index >= mColumns.Count() || row < 0 || row >= mNumRows)
        return false;
    return BeginEdit(index, row, selectAll);
}

bool GridPane::BeginEdit(int index, int row, bool selectAll)
{
    const GridColumn *column = mColumns.At(index);
    const TRect cell = CellRect(index, row);
    if (!IsCreated() || column->IsHidden() || cell.right <= 0 || cell.left >= ClientWidth() ||
        row < mFirstRow || row > mFirstRow + GetVisibleRows())
        return false;
    const int id = column->GetId();
    LatticorClass *cellClass = mGrid->GetControl(id, row);
    CellData *value = mGrid->GetCellData(id, row);
    if (value)
    {
        value->AddRef();
        // A source that keeps its cells may hand out one refused before: this edit starts afresh.
        value->TakeRefusal();
    }
    const CellOptions options = mGrid->GetCellOptions(id, row);
    mCellButton->Show(SW_HIDE);
    mCellButtonShown = false;
    mRefusedText.reset();
    if (!cellClass || !value)
    {
        if (value)
            value->Release();
        return false;
    }
    TWindow *editor = cellClass->GetControl(this, *value);
    if (!editor)
    {
        value->Release();
        return false;
    }
    mEditIndex = index;
    mEditRow = row;
    mEditor = editor;
    mEditValue = value;
    mEditItem = dynamic_cast<GridItemControl *>(editor);
    mCellButtonShown = options != 0;
    if (!editor->IsCreated())
        editor->Create();
    editor->SetWindowFont(mGrid->GetGridFont(), false);
    PlaceEditor();
    editor->Show(SW_SHOW);
    if (mEditItem)
        mEditItem->TransferData(false);
    if (auto *edit = dynamic_cast<TEdit *>(editor); edit && selectAll)
        edit->SetSelection(0, -1);
    editor->SetFocus();
    // The alias hears the editor only once it has the focus, so taking the focus accepts nothing.
    if (mEditItem)
        mEditItem->SetAlias(mAlias.get());
    return true;
}

void GridPane::PlaceEditor()
{
    if (!IsEditing())
        return;
    TRect cell = CellRect(mEditIndex, mEditRow);
    const int side = cell.Height();
    if (mCellButtonShown)
    {
        mCellButton->MoveWindow(cell.right - side, cell.top, side, side);
        mCellButton->Show(SW_SHOW);
        cell.right -= side;
    }
    // A drop-down list is one cell high too: its list opens below it as a window of its own.
    mEditor->MoveWindow(cell);
}

bool GridPane::StoreRefused()
{
    CellData *value = mEditValue;
    value->AddRef();
    if (mEditItem)
    {
        // A value that refuses the text says so in a message box, which takes the focus from the editor:
        // that focus loss must store nothing (it would refuse a second time) and end nothing (the edit is
        // ended or kept here once the store returns).
        mEditItem->SetAlias(nullptr);
        mEditItem->TransferData(true);
    }
    const bool refused = value->TakeRefusal();
    value->Release();
    return refused;
}

bool GridPane::AcceptChanges()
{
    if (!IsEditing())
        return true;
    TWindow *editor = mEditor;
    const bool refused = StoreRefused();
    // The store itself ended the edit (its source read its rows anew): there is no editor to keep.
    if (mEditor != editor)
        return true;
    if (!refused)
    {
        EndEdit();
        return true;
    }
    // The refused text stays in the editor, selected, so the next keys mend it on the cell it was typed into
    // rather than land on the next one.
    auto *edit = dynamic_cast<TEdit *>(mEditor);
    mRefusedText = edit ? edit->GetText() : ORX::String();
    if (edit)
        edit->SetSelection(0, -1);
    mEditor->SetFocus();
    if (mEditItem)
        mEditItem->SetAlias(mAlias.get());
    return false;
}

bool GridPane::RefusedTextStands() const
{
    if (!mRefusedText)
        return false;
    const auto *edit = dynamic_cast<const TEdit *>(mEditor);
    return !edit || edit->GetText() == *mRefusedText;
}

void GridPane::LeaveEdit()
{
    // An editor whose window is going (with the pane's) holds no text to store: the pane's own going ends
    // the edit.
    if (!IsEditing() || !mEditor->IsCreated())
        return;
    if (RefusedTextStands())
    {
        EndEdit();
        return;
    }
    TWindow *editor = mEditor;
    StoreRefused();
    if (mEditor == editor)
        EndEdit();
}

void GridPane::AbortCellEdit()
{
    if (IsEditing())
        EndEdit();
    mCellButton->Show(SW_HIDE);
}

void GridPane::FollowEditedItem(const std::vector<int> &rowOfOld)
{
    if (!IsEditing() || mEditRow < 0 || mEditRow >= static_cast<int>(rowOfOld.size()) ||
        rowOfOld[mEditRow] < 0)
        return;
    mEditRow = rowOfOld[mEditRow];
    PlaceEditor();
}

void GridPane::EndEdit()
{
    // The edit is over before the editor goes, so the focus it loses on the way accepts nothing.
    TWindow *editor = mEditor;
    CellData *value = mEditValue;
    const int index = mEditIndex;
    const int row = mEditRow;
    if (mEditItem)
        mEditItem->SetAlias(nullptr);
    mEditor = nullptr;
    mEditItem = nullptr;
    mEditValue = nullptr;
    mEditIndex = -1;
    mEditRow = -1;
    mRefusedText.reset();
    mCellButtonShown = false;
    mClickPassedOn = false;
    mCellButton->Show(SW_HIDE);
    editor->Show(SW_HIDE);
    editor->Destroy();
    delete editor;
    value->Release();
    RefreshCell(index, row);
}

int GridPane::NextVisibleColumn(int index, int step) const
{
    for (index += step; index >= 0 && index < mColumns.Count(); index += step)
        if (!mColumns.At(index)->IsHidden())
            return index;
    return -1;
}

bool GridPane::EditNextCol()
{
    const int row = mEditRow;
    const int next = NextVisibleColumn(mEditIndex, 1);
    if (!AcceptChanges())
        return false;
    if (next != -1)
        EditCell(next, row, true);
    return true;
}

bool GridPane::EditPrevCol()
{
    const int row = mEditRow;
    const int previous = NextVisibleColumn(mEditIndex, -1);
    if (!AcceptChanges())
        return false;
    if (previous != -1)
        EditCell(previous, row, true);
    return true;
}

bool GridPane::EditNextRow(bool selectAll)
{
    const int index = mEditIndex;
    const int row = mEditRow;
    if (!AcceptChanges())
        return false;
    if (row + 1 < mNumRows)
        EditCell(index, row + 1, selectAll);
    return true;
}

bool GridPane::EditPrevRow()
{
    const int index = mEditIndex;
    const int row = mEditRow;
    if (!AcceptChanges())
        return false;
    if (row > 0)
        EditCell(index, row - 1, true);
    return true;
}

void GridPane::EvContextMenu(HWND, const TPoint &point)
{
    mGrid->HandleContextMenu(this, point);
}

} // namespace NKGrid
