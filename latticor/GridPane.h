#pragma once

#include "latticor/ColumnLayout.h"
#include "latticor/GridColumn.h"
#include "latticor/LatticorExport.h"
#include "latticor/RowCursor.h"
#include "platform/owl/TWindow.h"

#include <optional>
#include <vector>

class TButton;

namespace NKGrid {

class CellData;
class ControlAlias;
class GridItemControl;
class GridRenderer;
class Latticor;
class LatticorClass;

// The child window of a grid that shows its cells: it owns the columns, keeps the row count and the
// scroll position, paints only the invalid part of itself through one off-screen bitmap that every pane
// shares, and turns mouse and keys into the grid's hooks. Row r stands at client y r * row height minus
// the virtual y; its cells are one pixel lower than the row, whose last pixel row is the grid line.
class LATTICOR_EXPORT GridPane : public TWindow, public ColumnPane
{
public:
    static constexpr int kCellButtonId = 200;

    GridPane(Latticor *grid, int flags);
    ~GridPane() override;

    // Rows and scrolling.
    void SetNumRows(int rows);
    int GetNumRows() const { return mNumRows; }
    void InformRowAdd(int row);
    void InformRowDelete(int row);
    void InformRowReorder(unsigned long count, const unsigned long *rows, unsigned long insertPos);
    // Makes the row the first visible one; with keepLastPageFull no row is shown below the last.
    void GotoRow(int row, bool keepLastPageFull);
    void GotoCol(int index);
    // The visible rows, cut at the row count; empty without rows.
    RowRange GetVisibleRange() const;
    int GetFirstRow() const override { return mFirstRow; }
    int GetFirstCol() const { return mFirstCol; }
    int GetRowHeight() const override { return mRowHeight; }
    void SetRowHeight(int height) { mRowHeight = height > 0 ? height : 1; }
    int GetCellHeight() const { return mRowHeight - 1; }
    // Rows that fit wholly in the pane.
    int GetVisibleRows() const { return ClientHeight() / mRowHeight; }
    int GetVirtualX() const { return mVX; }
    int GetVirtualY() const { return mVY; }
    int RowToClientY(int row) const { return row * mRowHeight - mVY; }
    int ClientYToRow(int y) const;
    // The cell's rectangle in client coordinates, grid lines left out.
    TRect CellRect(int index, int row) const;

    // Repainting.
    void Refresh();
    void RefreshRow(int row);
    void RefreshRange(const RowRange &range);
    void RefreshVisiblePartOfRange(const RowRange &range);
    void RefreshColumn(int index);
    void RefreshCell(int index, int row);
    void InvalidateCellRange(int id1, int id2, int row1, int row2);
    void RefreshColumnStrip(const GridColumn &column) override;
    void SetDrawGridLines(bool draw);

    // Marks the paint handler draws over the cells, each inverting what lies under it: the line where a
    // row drag would drop (three pixels high about a client y), the row a drag would replace and the
    // column boundary a heading drag points at (three pixels wide about a client x). -1 shows none.
    void SetInsertLine(int y);
    void SetReplaceRow(int row);
    void SetColumnLine(int x);
    int GetInsertLine() const { return mInsertLineY; }
    int GetReplaceRow() const { return mReplaceRow; }
    int GetColumnLine() const { return mColumnLineX; }

    // Columns, in display order.
    void AddColumn(std::unique_ptr<GridColumn> column);
    void FlushColumns();
    int GetNumColumns() const { return mColumns.Count(); }
    GridColumn *GetColumn(int index) const { return mColumns.At(index); }
    GridColumn *GetColumnById(int id) const { return mColumns.ById(id); }
    int GetColumnIndexFromId(int id) const { return mColumns.IndexFromId(id); }
    int GetColumnIdFromIndex(int index) const { return mColumns.IdFromIndex(index); }
    void HideColumn(int id, bool hide);
    void SetColumnWidth(int index, int width);
    int GetColumnWidth(int index) const { return mColumns.GetWidth(index); }
    int GetTotalColumnWidths() const { return mColumns.TotalWidths(); }
    int GetLastPositionableCol() const;
    int VirtualXToColumn(int x) const { return mColumns.VirtualXToColumn(x); }
    int GetNearestColumnIndex(int clientX) const { return mColumns.NearestColumnIndex(clientX + mVX); }
    int GetTotalMinimumWidth(int first, int end) const { return mColumns.TotalMinimumWidth(first, end); }
    ColumnLayout &GetLayout() { return mColumns; }

    // A drag of a column's right edge, driven by the heading bar; x is virtual.
    void BeginColumnResize();
    void MoveColumnEdge(int index, int x);
    void EndColumnResize();

    // In-place editing of one cell at a time. EditCell accepts a running edit first; an edit starts only
    // on a cell at least partly in view whose class makes an editor for its value.
    bool EditCell(int index, int row, bool selectAll);
    // Each accepts the edit and moves on; false when the value refused the text and the edit stayed.
    bool EditNextCol();
    bool EditPrevCol();
    bool EditNextRow(bool selectAll);
    bool EditPrevRow();
    // Stores the editor's content into the value and ends the edit. A value that refuses the text (it says
    // so through CellData::RefuseText) keeps the edit on its cell, the text selected for the user to mend:
    // the answer is then false and the key or click that was to move on stays where it is.
    bool AcceptChanges();
    // The user left the cells (the keyboard went elsewhere, the pane was hidden or its window closes): the
    // edit ends. A refused text still standing as it was refused is dropped without a word, as the user has
    // heard why already and gone on; any other text is stored as AcceptChanges stores it (and a refusal of it
    // tells the user and drops it).
    void LeaveEdit();
    // Ends the edit without storing.
    void AbortCellEdit();
    // The rows were read anew and the item of row r stands now in rowOfOld[r]: an open editor goes with
    // the item it edits. One whose item is gone stays where it is, as after any other revert (it may be
    // storing its text at this moment, so it is not ended here).
    void FollowEditedItem(const std::vector<int> &rowOfOld);
    bool IsEditing() const { return mEditor != nullptr; }
    TWindow *GetEditor() const { return mEditor; }
    int GetEditIndex() const { return mEditIndex; }
    int GetEditRow() const { return mEditRow; }
    TButton *GetCellButton() const { return mCellButton; }

    void SetRenderer(GridRenderer *renderer) { mRenderer = renderer; }
    GridRenderer *GetRenderer() const { return mRenderer; }
    Latticor *GetGrid() const { return mGrid; }

    void EvPaint();
    void EvShowWindow(bool show, UINT status);
    void EvDestroy();
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvMouseMove(UINT keys, const TPoint &point);
    void EvLButtonDblClk(UINT keys, const TPoint &point);
    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvContextMenu(HWND window, const TPoint &point);
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;

    // Pixels of the client rows.
    int ClientHeight() const;
    int ClientWidth() const;

private:
    void PaintCells(TDC &dc, const TRect &area);
    void PaintMarks(TDC &dc, const TRect &area);
    TRect InsertLineRect(int y) const { return {0, y - 1, ClientWidth(), y + 2}; }
    TRect ReplaceRowRect(int row) const
    {
        return {0, RowToClientY(row), ClientWidth(), RowToClientY(row + 1)};
    }
    TRect ColumnLineRect(int x) const { return {x - 1, 0, x + 2, ClientHeight()}; }
    bool BeginEdit(int index, int row, bool selectAll);
    // The drop-down editor reports a choice made in its open list, not a key on its closed box.
    bool ChoiceFromOpenList() const;
    // Sends a mouse message to the editor, the point moved from this pane to the edited cell.
    void PassMouseOn(UINT message, UINT keys, const TPoint &point);
    void EndEdit();
    // Stores the editor's content; true when the value refused it.
    bool StoreRefused();
    // Whether the editor holds the text its value refused, as it was refused.
    bool RefusedTextStands() const;
    // Moves the editor and the cell button over the edited cell.
    void PlaceEditor();
    int NextVisibleColumn(int index, int step) const;
    void InvalidateBand(int top, int bottom);

    Latticor *mGrid;
    GridRenderer *mRenderer;
    ColumnLayout mColumns;
    int mFlags;
    int mRowHeight = 16;
    int mNumRows = 0;
    int mFirstCol = 0;
    int mFirstRow = 0;
    int mVX = 0;
    int mVY = 0;
    bool mDrawGridLines = true;
    int mInsertLineY = -1;
    int mReplaceRow = -1;
    int mColumnLineX = -1;
    std::unique_ptr<ControlAlias> mAlias;
    TButton *mCellButton;
    TWindow *mEditor = nullptr;
    GridItemControl *mEditItem = nullptr;
    CellData *mEditValue = nullptr;
    int mEditIndex = -1;
    int mEditRow = -1;
    // The text the value refused, while the edit is kept for its mend.
    std::optional<ORX::String> mRefusedText;
    bool mCellButtonShown = false;
    // The press of the click being made went on to the editor, and so go its moves and release.
    bool mClickPassedOn = false;
    // A press on a cell that opened no editor, until its release or the move that drags it.
    bool mDragArmed = false;
    TPoint mDragFrom;
    int mDragColumn = -1;
    int mDragRow = -1;

    DECLARE_RESPONSE_TABLE(GridPane);
};

} // namespace NKGrid
