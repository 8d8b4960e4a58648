#pragma once

#include "latticor/GridColumn.h"
#include "latticor/GridDataSource.h"
#include "latticor/GridRenderer.h"
#include "latticor/LatticorExport.h"
#include "latticor/RowSelection.h"
#include "platform/owl/TWindow.h"

#include <memory>
#include <vector>

class TFont;
class TScrollBar;

namespace NKGrid {

class CellData;
class GridPane;
class GridTitleBar;
class LatticorClass;
class RowNumbersPane;

enum GridFlags
{
    GridNone = 0,
    // A row drag may drop between rows.
    GridInsertLine = 0x1,
    // A row drag may drop onto a row.
    GridRowReplace = 0x2,
    GridNoRowNumbers = 0x4,
    GridFlat = 0x8,
};

// Nonzero makes the edited cell show the cell button.
using CellOptions = unsigned;

// The grid control: rows of a data source in columns of typed cells, with a heading bar, a row-number
// pane that carries the row selection, two scroll bars and the cell pane. Client grids derive from it and
// override its hooks; they never paint cells themselves. Column arguments of the hooks are column ids,
// rows are zero-based. GUI thread only.
class LATTICOR_EXPORT Latticor : public GridDataSourceObserver, public GridRenderer, public TWindow
{
public:
    static constexpr int kVScrollId = 100;
    static constexpr int kHScrollId = 101;
    static constexpr int kDefaultRowPaneWidth = 32;
    static constexpr int kBorder = 1;

    Latticor(TWindow *parent, TModule *module = nullptr, int flags = GridNone);
    ~Latticor() override;

    // The fonts grids constructed from now on start with; the grid keeps copies.
    static void SetDefaultFonts(const TFont &grid, const TFont &title);

    // Data source: the grid holds one reference and is the source's observer.
    void SetDataSource(GridDataSource *source);
    GridDataSource *GetDataSource() const { return mDataSource; }

    // Hooks with their defaults.
    void OnDSInsertItem(int row) override;
    void OnDSDeleteItem(int row) override;
    void OnDSItemInvalid(int row, int column) override;
    void OnDSRevert() override;
    void OnDSRevertMoved(const std::vector<int> &rowOfOld) override;
    virtual CellState GetCellState(int column, int row);
    virtual TColor GetBackgroundColor(TColor colour, int column, int row, bool selected, bool highlighted);
    virtual void ReorderRows(int insertPos);
    virtual LatticorClass *GetControl(int column, int row);
    virtual CellData *GetCellData(int column, int row);
    virtual CellOptions GetCellOptions(int column, int row);
    virtual void OnBeginColumn(int column);
    virtual void OnReorderRows(unsigned long count, unsigned long *rows, unsigned long insertPos);
    virtual void OnDeleteRows(unsigned long count, unsigned long *rows);
    virtual void OnRowRightClick(int row, unsigned flags, const TPoint &point);
    virtual void OnRowDoubleClick(int row);
    virtual void OnCellDblClick(int column, int row, const TPoint &point);
    virtual void OnContextMenu(int column, int row, const TPoint &point);
    virtual void OnRowSelectionChanged();
    virtual void OnKeyDown(unsigned key, unsigned repeatCount, unsigned flags);
    virtual void OnColWidthsChanged();
    virtual void OnFirstRowChanged(int firstRow);
    virtual void OnSortOrderChanged(int column, bool ascending);
    virtual void OnControlNotify(int notifyCode, int column, int row);
    virtual void OnCellButton(int column, int row);
    // A press on a cell that opened no editor has moved a few pixels with the button held: the grid may
    // drag what the cell shows out of itself. Nothing by default.
    virtual void OnBeginCellDrag(int column, int row);

    // The grid as its own renderer.
    void OnBeginPaint() override;
    bool OnPaintColumn(TDC &dc, const GridPaintInfo &info, int row, int lastRow) override;
    void OnBeginColumn(int column, int row) override;
    void OnBeginRow(int row) override;
    void OnSetupDC(TDC &dc, int column, int row, CellState state, bool selected, bool highlighted) override;
    void OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool selected, bool highlighted) override;
    void OnEndPaint() override;
    void GetRowLabel(int row, std::ostream &label) override;
    // Another renderer in the grid's place (null: the grid again).
    void SetRenderer(GridRenderer *renderer);

    // Rows and scrolling.
    void SetNumRows(int rows);
    void GotoRow(int row);
    void MoveVerticalRel(int rows);
    void GotoTop() { GotoRow(0); }
    void GotoBottom();
    void GotoColumn(int index);
    void MoveHorizontalRel(int columns);
    void GotoLeft() { GotoColumn(0); }
    void GotoRight();
    void SetAllowGoToEnd(bool allow);
    void SetRowHeight(int height);
    int GetDesiredHeight(int rows) const;
    int GetNumberOfRows() const;
    int GetNumberOfColumns() const;
    int GetPaneWidth() const;
    GridPane *GetPane() const { return mPane; }
    GridTitleBar *GetTitleBar() const { return mTitleBar; }
    RowNumbersPane *GetRowPane() const { return mRowPane; }
    TScrollBar *GetVScrollBar() const { return mVScroll; }
    TScrollBar *GetHScrollBar() const { return mHScroll; }

    // Columns: ids are the client's, indexes the display order.
    void AddColumn(std::unique_ptr<GridColumn> column);
    GridColumn *AddColumn(int id, const ORX::String &title, int width, int flags, LatticorClass *cellClass);
    void FlushColumns();
    int SetColumnWidth(int id, int width);
    int SetColumnWidthInCharacters(int id, int characters);
    int SetColumnWidth(int id, const char *sample);
    int SetColumnWidthToFitData(int id);
    void SetUniformColumnWidth(int width);
    int GetColumnWidth(int index) const;
    int GetColumnIdFromIndex(int index) const;
    GridColumn *GetColumn(int id) const;
    void HideColumn(int id, bool hide);
    bool IsHidden(int id) const;
    void SetColumnTitle(int id, const char *title);
    const ORX::String *GetColumnTitle(int id) const;

    // Appearance.
    void SetGridFont(const TFont &font, bool repaintNow = true);
    void SetTitleFont(const TFont &font, bool repaintNow = true);
    const TFont &GetGridFont() const { return *mGridFont; }
    const TFont &GetTitleFont() const { return *mTitleFont; }
    void SetShowColumnTitles(bool show);
    void SetShowRowNumbers(bool show);
    // The row-number pane's width, kept as set from then on. Until a client sets one the pane is
    // kDefaultRowPaneWidth wide while every label it may show fits in it in the grid's font, and as wide as
    // the widest label when one does not.
    void SetRowPaneWidth(int width);
    int GetRowPaneWidth() const { return mRowPaneWidth; }
    void SetTitleHeight(int height);
    void SetDrawRowNumbers(bool draw);
    bool GetDrawRowNumbers() const { return mDrawRowLabels; }
    void SetDrawGridLines(bool draw);
    void SetHideVerticalScrollBar(bool hide);
    void SetHideHorizontalScrollBar(bool hide);
    void Refresh();
    void RefreshRow(int row);
    void RefreshColumn(int index);
    void RefreshCell(int index, int row);
    void InvalidateCellRange(int id1, int id2, int row1, int row2);
    void Update();
    // Clients may keep and give back the text; it carries no layout.
    ORX::String GetSettings() const { return {}; }
    void SetSettings(const ORX::String &) {}

    // Selection.
    void SelectRow(int row, bool repaintNow, bool clearOthers);
    void ClearSelection(bool repaintNow);
    void SelectAll();
    void SetMultiRowSelect(bool multi) { mSelection.SetMultiRowSelect(multi); }
    void SetAllowContinuousSelectOnly(bool only) { mSelection.SetAllowContinuousSelectOnly(only); }
    // The anchor of the selection, -1 when none.
    int GetSelectedRow() const { return mSelection.GetAnchor(); }
    RowSelection &GetSelection() { return mSelection; }
    std::vector<int> GetSelectedRows() const;
    bool IsSelectionContiguous() const;
    bool IsRowSelected(int row) const { return mSelection.IsSelected(row); }
    // Selected rows paint in the highlight colour while the row-number pane has the focus or a cell is
    // edited.
    bool IsHighlighted() const;
    void InvalidateSeletedRows();
    // Writes the text into the column's cells of the selected rows from the start row on, every cell taken
    // before the first is written, and repaints the column.
    void FillDown(int id, int startRow, const ORX::String &text);
    void InformRowAdd(int row);
    void InformRowDelete(int row);
    void InformRowReorder(unsigned long count, const unsigned long *rows, unsigned long insertPos);

    bool GetDrawInsertLine() const { return (mFlags & GridInsertLine) != 0; }
    bool GetRowReplace() const { return (mFlags & GridRowReplace) != 0; }
    bool DrawFlat() const { return (mFlags & GridFlat) != 0; }
    bool IsRowPaneShown() const { return mShowRowNumbers; }

    // A click (either button) on a row, from the row-number pane or the cell pane, with the Shift and Ctrl
    // keys held now.
    void HandleRowClick(int row);
    // Invalidates the rows' band in the row-number pane and in the cell pane.
    void InvalidateRowRange(int first, int last);
    void RefreshSelection(bool repaintNow);
    void RepaintTitles();
    // The height of the font's characters cell in pixels.
    static int FontHeight(const TFont &font);
    // A context-menu request from a child at a screen point.
    void HandleContextMenu(TWindow *from, const TPoint &screenPoint);
    // Re-evaluates which scroll bars are needed; with layout lays out again when one came or went.
    void ReevaluateScrollBars(bool layout);

    void EvSize(UINT sizeType, const TSize &size);
    void EvPaint();
    void EvVScroll(UINT code, int position, HWND control);
    void EvHScroll(UINT code, int position, HWND control);
    void EvContextMenu(HWND window, const TPoint &point);
    // A double click on the grid's own surface (corners and border) opens the column setup.
    void EvLButtonDblClk(UINT keys, const TPoint &point);

protected:
    void SetupWindow() override;
    // The row-drag indicator for a y of this control (something dragged over the grid from elsewhere),
    // when the row-number pane is shown, and its removal; GetInsertPos is where it points (-1: nowhere).
    void DrawDragInsertLine(int y);
    void RemoveDrawDragInsertLine();
    int GetInsertPos() const;

private:
    void Layout();
    void SetupVScroll();
    void SetupHScroll();
    void UpdateRowHeight();
    int AvailablePaneWidth() const;
    int AvailablePaneHeight() const;
    // Every row fits in the pane at once (false before the grid has a size).
    bool fitsWhole() const;
    int TextWidth(const ORX::String &text, const TFont &font) const;
    // The row-number pane's width fitted to the labels it may show (those of the rows and of the places
    // below the last one), unless a client set it; laid out again when it changed.
    void FitRowPaneToLabels();
    // The labels measured so far are measured again (another font, another renderer).
    void ForgetLabelWidths();

    GridPane *mPane;
    GridTitleBar *mTitleBar;
    RowNumbersPane *mRowPane;
    TScrollBar *mVScroll;
    TScrollBar *mHScroll;
    std::unique_ptr<TFont> mGridFont;
    std::unique_ptr<TFont> mTitleFont;
    GridDataSource *mDataSource = nullptr;
    GridRenderer *mRenderer;
    RowSelection mSelection;
    int mFlags;
    int mTitleHeight = 0;
    int mVScrollWidth;
    int mHScrollHeight;
    int mRowPaneWidth = kDefaultRowPaneWidth;
    bool mRowPaneWidthSet = false;
    // The labels of rows 0 to mLabelsMeasured - 1 were measured: the widest is mWidestLabel pixels, that
    // of row mWidestLabelRow (-1 for none).
    int mLabelsMeasured = 0;
    int mWidestLabel = 0;
    int mWidestLabelRow = -1;
    int mWidth = -1;
    int mHeight = -1;
    int mLastBegunRow = -1;
    bool mHScrollShown = true;
    bool mVScrollShown = true;
    bool mVScrollForcedHidden = false;
    bool mHScrollForcedHidden = false;
    bool mAllowGoToEnd = false;
    bool mDrawRowLabels = true;
    bool mShowRowNumbers;
    bool mShowTitles = true;

    DECLARE_RESPONSE_TABLE(Latticor);
};

} // namespace NKGrid
