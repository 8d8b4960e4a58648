#pragma once

#include "latticor/LatticorExport.h"

#include <cstdint>
#include <vector>

namespace NKGrid {

class CellData;

// What a grid does when its rows change. The grid window implements it; a source has at most one.
class LATTICOR_EXPORT GridDataSourceObserver
{
public:
    virtual void OnDSInsertItem(int row) = 0;
    virtual void OnDSDeleteItem(int row) = 0;
    virtual void OnDSItemInvalid(int row, int column) = 0;
    virtual void OnDSRevert() = 0;
    // The rows were read anew and the source knows where its items went: the item that stood in row r
    // stands now in rowOfOld[r], -1 when it is gone (a row past the list is gone too). Without more to do
    // with the items, the rows are read anew as after any other revert.
    virtual void OnDSRevertMoved(const std::vector<int> &rowOfOld);

protected:
    ~GridDataSourceObserver() = default;
};

// The rows of a grid. The grid never stores values: it asks the source for each cell as it paints or
// edits. Reference counted by the derived class; the observer is not owned.
class LATTICOR_EXPORT GridDataSource
{
public:
    GridDataSource() = default;
    GridDataSource(const GridDataSource &) = default;
    GridDataSource &operator=(const GridDataSource &) = default;
    virtual ~GridDataSource();

    virtual void AddRef() = 0;
    virtual void Release() = 0;

    // Tells the new observer at once to read the row count.
    virtual void AttachObserver(GridDataSourceObserver *observer);
    // A source has one observer, so whoever detaches, the source is left without one.
    virtual void DetachObserver(GridDataSourceObserver *observer);

    virtual void OnBeginColumn(int columnId);
    // Called before the first cell of a row is asked for, so that a source fetches the row's object once.
    virtual void OnBeginRow(int row);
    // The value without a reference added: a caller brackets its use with AddRef and Release. Null
    // makes an empty cell that cannot be edited.
    virtual CellData *GetCellData(int columnId, int row) = 0;
    virtual int GetNumRows() = 0;
    // Moves the listed rows (ascending) so that they stand at the insert position.
    virtual void ReorderRows(std::uint32_t count, const std::uint32_t *rows, std::uint32_t insertPos) = 0;
    virtual void DeleteRows(std::uint32_t count, const std::uint32_t *rows) = 0;
    virtual void SortColumn(int columnId, bool ascending);

    GridDataSourceObserver *GetObserver() const { return mObserver; }

protected:
    void NotifyInsertItem(int row);
    void NotifyDeleteItem(int row);
    void NotifyItemInvalid(int row, int column);
    void NotifyRevert();
    // A revert after which the source can tell where each item went (a re-sort): see OnDSRevertMoved.
    void NotifyRevert(const std::vector<int> &rowOfOld);

private:
    GridDataSourceObserver *mObserver = nullptr;
};

} // namespace NKGrid
