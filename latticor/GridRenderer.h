#pragma once

#include "latticor/GridColumn.h"
#include "latticor/LatticorExport.h"
#include "latticor/RowCursor.h"
#include "platform/owl/Geometry.h"

#include <ostream>

class TDC;

namespace NKGrid {

// What paints the cells of a grid pane. The grid window is its own renderer; a client may put another in
// its place. Column arguments are column ids, rows are zero-based, coordinates the pane's client ones.
class LATTICOR_EXPORT GridRenderer
{
public:
    virtual void OnBeginPaint() = 0;
    // True when the renderer painted the column's cells of the row itself.
    virtual bool OnPaintColumn(TDC &dc, const GridPaintInfo &info, int row, int lastRow) = 0;
    virtual void OnBeginColumn(int column, int row) = 0;
    virtual void OnBeginRow(int row) = 0;
    // Sets the cell's colours on the context.
    virtual void OnSetupDC(TDC &dc, int column, int row, CellState state, bool selected,
                           bool highlighted) = 0;
    virtual void OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool selected, bool highlighted) = 0;
    virtual void OnEndPaint() = 0;
    // The text of a row's label in the row-number pane; none by default.
    virtual void GetRowLabel(int row, std::ostream &label);

protected:
    ~GridRenderer() = default;
};

} // namespace NKGrid
