#pragma once
// A sorted view of a master container: a container over a SortedIndex of the master's index. The view
// holds a reference on its master, so the master outlives it; the master holds none on the view.
// It cannot be persisted, and it makes no sorted views of its own (E_NOTIMPL).

#include "zafcore/containers/COMMasterIndex.h"
#include "zafcore/containers/SortedIndex.h"

class COMSortedIndex final : public ContainerImpl
{
public:
    // Shows the master's objects in the master's order until a comparer is set.
    explicit COMSortedIndex(COMMasterIndex &master);

    // Keeps the comparer and sorts by it: two resets.
    HRESULT SetComparer(IContainerCompare *comparer) override;

private:
    ~COMSortedIndex() override;

    COMPtr<IContainer> mMaster;
    SortedIndex mIndex;
};
