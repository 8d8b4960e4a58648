#pragma once

#include "latticor/GridDataSource.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"

#include <vector>

// The rows of a grid over a container: one row per item, in the container's order. The source follows
// the container's insertions, removals, changes and resets and passes them on to the grid, a reset with
// where each row's item went (a sorted container resets when an item's place in its order changes); the
// cells are the derived class's. Rows are not moved or deleted through the grid: the container is edited
// where it lives. Reference counted; GUI thread only.
class IndexGridDataSource : public NKGrid::GridDataSource
{
public:
    explicit IndexGridDataSource(IContainer *container);
    IndexGridDataSource(const IndexGridDataSource &) = delete;
    IndexGridDataSource &operator=(const IndexGridDataSource &) = delete;

    // The grid's own counted data source, not a COM interface: no QueryInterface, no count returned.
    void AddRef() override { ++mRefs; }
    void Release() override;

    int GetNumRows() override;
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}

    IContainer *GetContainer() const { return mContainer.get(); }

protected:
    ~IndexGridDataSource() override;
    // Called before each change of the container is passed on to the grid (row -1: all rows).
    virtual void OnContainerChange(int row);
    // The container's item at the row as the interface asked for; null when there is none.
    template <class Interface> COMPtr<Interface> ItemAs(int row) const
    {
        COMPtr<Interface> item;
        if (mContainer && row >= 0)
            mContainer->GetItemAs(static_cast<DWORD>(row), Interface::iid, item.putVoid());
        return item;
    }

private:
    class Watcher;

    // The item of the row, null for an empty place.
    COMPtr<IUnknown> ItemAt(int row) const;
    std::vector<COMPtr<IUnknown>> ReadItems() const;
    // A reset of the container: the grid hears where the items of its rows went.
    void TellReset();

    int mRefs = 0;
    COMPtr<IContainer> mContainer;
    // The face the container's observer list holds; it points back here only while this source lives.
    COMPtr<Watcher> mWatcher;
    // The items of the rows as the grid was last told them, to be found again after a reset. Each is held,
    // so that an item the container let go while it told nothing (its notifications suspended) cannot lend
    // its address to a new item and so pass the selection on to it.
    std::vector<COMPtr<IUnknown>> mRowItems;
};
