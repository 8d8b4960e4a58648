#pragma once

#include "latticor/LatticorExport.h"
#include "platform/owl/TWindow.h"

namespace NKGrid {

class GridColumn;
class GridPane;
class Latticor;

// The heading strip above the cell pane: one heading per visible column with the sort arrow of the sort
// column, column resizing by dragging or double-clicking an edge, sorting by a click on a heading, and the
// sort/protect and show/hide-columns menus. A press that loses the mouse (a menu or dialog opens, another
// window takes the capture) sorts nothing and drags no heading; a resize ends at the width it reached.
class LATTICOR_EXPORT GridTitleBar : public TWindow
{
public:
    // A point this close to a column's right edge (either side) is on the edge.
    static constexpr int kEdgeSlop = 4;
    // Headings this wide or less show no sort arrow.
    static constexpr int kArrowMinimumWidth = 12;
    enum MenuCommand
    {
        CmSortAscending = 1,
        CmSortDescending = 2,
        CmProtect = 3,
    };

    GridTitleBar(Latticor *grid, GridPane *pane);

    // The title font's height and room above and below it.
    int GetDesiredHeight() const;
    void DrawCellHeadings(TDC &dc, const TRect &rect);
    void ScrollToCurrCol() { Invalidate(); }
    // The first column whose right edge is less than kEdgeSlop from the x, else -1.
    int ColumnLineAtPoint(const TPoint &point) const;
    int ColumnIndexAtPoint(const TPoint &point) const;
    // The column boundary nearest to a client x: the start of the nearest column, or the end of the last
    // column past the middle of it; in the cell pane's client coordinates.
    int GetNearestColumnLineAtPoint(int x) const;
    // While a heading is dragged: the boundary its line stands at, -1 when none.
    int GetDragLine() const { return mDragging ? mPane->GetColumnLine() : -1; }
    int GetSortColumn() const { return mSortColumn; }
    // The show/hide-columns menu at a screen point.
    void DoShowHideColumnPopupMenu(int x, int y);

    void EvPaint();
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvMouseMove(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvLButtonDblClk(UINT keys, const TPoint &point);
    bool EvSetCursor(HWND window, UINT hitTest, UINT message);
    void EvContextMenu(HWND window, const TPoint &point);
    void EvCaptureChanged(HWND next);

private:
    void DrawColumnHeading(TDC &dc, int index, bool pressed);
    void RepaintHeading(int index);
    void MakeSortColumn(int index);
    void EndHeadingDrag();

    Latticor *mGrid;
    GridPane *mPane;
    int mSortColumn = -1;
    int mPressedColumn = -1;
    int mMinimumTotal = 0;
    bool mResizing = false;
    bool mPressed = false;
    bool mDragging = false;
    TPoint mLastMouse;

    DECLARE_RESPONSE_TABLE(GridTitleBar);
};

} // namespace NKGrid
