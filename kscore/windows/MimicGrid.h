#pragma once
// An owner-drawn window of equal rectangular cells in rows and columns: it lays the cells out, scrolls
// them by rows, turns clicks into selections through the click rule and lets the operator drag a cell
// border to resize every cell (the sizing cursors show over the borders; a drag that loses the mouse to a
// menu or dialog leaves the cells as they were). It paints nothing itself: derived grids paint their cells
// and give each cell's tooltip. A private bit set holds the selection unless a derived grid binds it
// elsewhere. GUI thread.

#include "kscore/lib/util/TBitField.h"
#include "kscore/windows/SelectionLogic.h"
#include "platform/owl/TWindow.h"

#include <functional>
#include <memory>

class MimicGrid : public TWindow, public SelectionLogic
{
public:
    // Pixels either side of a cell border within which a press counts as on the border.
    static constexpr int kBorderMargin = 1;

    explicit MimicGrid(TWindow *parent);
    // With the keyboard read by the test instead of the window layer's key-state tracker.
    MimicGrid(TWindow *parent, KeyDown keyDown);

    // Each size is raised to its minimum; a created window is laid out and repainted.
    void SetCellSize(int width, int height);
    // A fixed number of columns of square cells as wide as the window allows (not below the minimum).
    void SetColumnCount(int columns);
    void SetTopRow(int row);
    void SetFirstColumn(int column);
    void InvalidateCell(int index);
    void InvalidateVisibleCells();
    void EnsureSelectionBits();
    // The cell under a client point, counting the top row and first column; false beyond the columns or
    // below the last (partly) visible row.
    bool CellFromPoint(const TPoint &point, int &column, int &row) const;
    // The cell index under a client point, -1 outside every cell.
    int IndexFromPoint(const TPoint &point) const;
    // Lays the cells out in the client area as it is now.
    void Relayout();

    int GetCellCount() const { return mCellCount; }
    // Derived grids set the count, then lay out again.
    void SetCellCount(int count) { mCellCount = count; }
    int GetCellWidth() const { return mCellWidth; }
    int GetCellHeight() const { return mCellHeight; }
    int GetColumns() const { return mColumns; }
    int GetRows() const { return mRows; }
    int GetVisibleColumns() const { return mVisibleColumns; }
    int GetVisibleRows() const { return mVisibleRows; }
    int GetTopRow() const { return mTopRow; }
    int GetFirstColumn() const { return mFirstColumn; }
    void SetColumnsFollowWidth(bool follow) { mColumnsFollowWidth = follow; }
    // Heard after the user gave the cells another size: a border dragged, or a border double clicked.
    void SetOnCellSizeChosen(std::function<void()> chosen) { mCellSizeChosen = std::move(chosen); }
    void SetBorderResizeAllowed(bool allowed) { mBorderResizeAllowed = allowed; }

    void EvSize(UINT sizeType, const TSize &size);
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvLButtonDblClk(UINT keys, const TPoint &point);
    // Besides moving a dragged border: the tooltip follows the cell under the mouse, and the cursor shows
    // whether a press there would drag a border.
    void EvMouseMove(UINT keys, const TPoint &point);
    bool EvSetCursor(HWND window, UINT hitTest, UINT mouseMessage);
    void EvCaptureChanged(HWND next);

    DECLARE_RESPONSE_TABLE(MimicGrid);

protected:
    bool IsSelected(int index) const override;
    void ClearSelection() override;
    void SetSelected(int first, int end, bool select) override;
    // The tooltip of the cell at the column and row (counting the first column and top row); false for
    // none, which the grid answers for every cell.
    virtual bool GetCellTooltip(int column, int row, ORX::String &text);
    virtual void OnCellDblClick(int column, int row);
    virtual void OnBorderDblClick();
    virtual void OnCellSizeChanged();
    // How many cells from the first a click may select; every cell unless a derived grid has fewer items.
    virtual int SelectableCount() const { return mCellCount; }

    void SetupWindow() override;

private:
    enum class Drag
    {
        None,
        Width,
        Height,
    };
    // A border near the coordinate along cells of the size: its position and the cells before it.
    static bool BorderHit(int coordinate, int cellSize, int &border, int &count);
    void DrawDragLine();
    // The sizing cursor over a border at the client point, else the window's own.
    HCURSOR CursorAt(const TPoint &point) const;
    // Tells the user's choice when the cells' size is no longer the one before.
    void CellSizeChosen(const TSize &before);

    std::unique_ptr<TBitField> mSelection;
    int mCellCount = 0;
    int mCellWidth = 10;
    int mCellHeight = 10;
    int mMinCellWidth = 10;
    int mMinCellHeight = 10;
    int mTopRow = 0;
    int mFirstColumn = 0;
    int mRows = 0;
    int mColumns = 0;
    int mVisibleColumns = 0;
    int mVisibleRows = 0;
    TSize mLastClientSize{0, 0};
    Drag mDrag = Drag::None;
    int mDragLine = 0;
    int mDragOrigin = 0;
    int mDragCount = 0;
    bool mBorderResizeAllowed = true;
    bool mColumnsFollowWidth = true;
    int mFixedColumnCount = 0;
    // Where the mouse was last seen over the grid, for the cursor.
    TPoint mLastMouse{-1, -1};
    // The cell whose tooltip is shown, as its index; -1 for none.
    int mTipCell = -1;
    // A press began a click whose release selects; a border drag or a double click begins none.
    bool mClickBegun = false;
    std::function<void()> mCellSizeChosen;
};
