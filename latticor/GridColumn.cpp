/*
 * Holds a column's data, the width its title needs and the way to its rows' positions. Row
 * positions and repainting depend on the pane, so a column not yet in a pane repaints nothing.
 */
#include "latticor/GridColumn.h"

#include "latticor/LatticorClass.h"

namespace NKGrid {

GridColumn::GridColumn(int id, const ORX::String &title, int width, int flags, LatticorClass *cellClass)
    : mCellClass(cellClass), mTitle(title), mId(id), mWidth(width), mResizable(!(flags & ColFixedWidth)),
      mSortable(flags & ColSortable), mUserLock(flags & ColUserLock)
{
}

GridColumn::~GridColumn()
{
    delete mCellClass;
}

int GridColumn::TitleWidth(int titleExtent, bool sortable)
{
    // An extent of 60 gives 70, or 87 in a sortable column.
    return titleExtent + kTitleMargin + (sortable ? kSortArrowRoom : 0);
}

void GridColumn::Refresh()
{
    if (mPane)
        mPane->RefreshColumnStrip(*this);
}

std::unique_ptr<RowPosCursor> UniformGridColumn::GetRowPosCursor(int firstRow, int endRow)
{
    const int first = GetPane() ? GetPane()->GetFirstRow() : 0;
    const int height = GetPane() ? GetPane()->GetRowHeight() : 0;
    // The start is relative to the pane's first row: with first row 10 and height 16, row 12
    // starts at 32.
    return std::make_unique<UniformRowPosCursor>(firstRow, endRow, (firstRow - first) * height, height);
}

} // namespace NKGrid
