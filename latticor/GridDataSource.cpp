/*
 * Passes a source's changes on to its single observer and drops them while there is none. The
 * hooks for starting a column or row and for sorting do nothing by default, so a derived source
 * overrides just those it needs.
 */
#include "latticor/GridDataSource.h"

namespace NKGrid {

void GridDataSourceObserver::OnDSRevertMoved(const std::vector<int> &)
{
    OnDSRevert();
}

GridDataSource::~GridDataSource() = default;

void GridDataSource::AttachObserver(GridDataSourceObserver *observer)
{
    mObserver = observer;
    // Sent after the pointer is set, so that the notice reaches the new observer and not the
    // previous one.
    NotifyRevert();
}

void GridDataSource::DetachObserver(GridDataSourceObserver *)
{
    mObserver = nullptr;
}

void GridDataSource::OnBeginColumn(int) {}

void GridDataSource::OnBeginRow(int) {}

void GridDataSource::SortColumn(int, bool) {}

void GridDataSource::NotifyInsertItem(int row)
{
    if (mObserver)
        mObserver->OnDSInsertItem(row);
}

void GridDataSource::NotifyDeleteItem(int row)
{
    if (mObserver)
        mObserver->OnDSDeleteItem(row);
}

void GridDataSource::NotifyItemInvalid(int row, int column)
{
    if (mObserver)
        mObserver->OnDSItemInvalid(row, column);
}

void GridDataSource::NotifyRevert()
{
    if (mObserver)
        mObserver->OnDSRevert();
}

void GridDataSource::NotifyRevert(const std::vector<int> &rowOfOld)
{
    if (mObserver)
        mObserver->OnDSRevertMoved(rowOfOld);
}

} // namespace NKGrid
