#pragma once

#include "latticor/GridColumn.h"

#include <climits>
#include <memory>
#include <vector>

namespace NKGrid {

// The columns of a pane in display order and their places in the pane's virtual x space: each column
// starts one pixel (the grid line) after the previous one ends, a hidden column taking no space.
class LATTICOR_EXPORT ColumnLayout
{
public:
    // Takes the column and places it after the last one.
    void Add(std::unique_ptr<GridColumn> column, ColumnPane *pane);
    void Flush() { mColumns.clear(); }

    int Count() const { return static_cast<int>(mColumns.size()); }
    GridColumn *At(int index) const;
    GridColumn *ById(int id) const;
    int IndexFromId(int id) const;
    int IdFromIndex(int index) const;

    // Hides or shows the column and moves the following ones; false for an unknown id.
    bool Hide(int id, bool hide);
    // -1 for a hidden column or an index out of range.
    int GetWidth(int index) const;
    int TotalWidths() const;
    // Sum of the minimum widths of the visible columns in [first, end).
    int TotalMinimumWidth(int first, int end) const;
    // The smallest first column from which every column to the last fits in the width.
    int LastPositionable(int paneWidth) const;
    // The column under a virtual x; the last column when none is, -1 without columns.
    int VirtualXToColumn(int x) const;
    // The column whose start is the boundary nearest to a virtual x; the count past the last middle.
    int NearestColumnIndex(int x) const;

    // A drag of a column's right edge. Growing widens the nearest resizable visible column at or
    // before it; shrinking narrows the columns from it leftwards, each down to its own minimum.
    void BeginResize();
    void MoveEdge(int index, int x);
    // The virtual x band the resize touched, [min, max].
    int DirtyMin() const { return mDirtyMin; }
    int DirtyMax() const { return mDirtyMax; }
    // Resizes as a drag of the column's right edge to start + width would, at least to its minimum.
    void SetWidth(int index, int width);

private:
    void placeFrom(int index);
    bool resizable(int index) const;

    std::vector<std::unique_ptr<GridColumn>> mColumns;
    int mDirtyMin = INT_MAX;
    int mDirtyMax = 0;
};

} // namespace NKGrid
