/*
 * Connects the container face to its own sorted index, and disconnects it before that index is
 * destroyed.
 */
#include "zafcore/containers/COMSortedIndex.h"

COMSortedIndex::COMSortedIndex(COMMasterIndex &master) : mMaster(&master), mIndex(master.MasterIndex())
{
    Show(mIndex);
}

COMSortedIndex::~COMSortedIndex()
{
    StopShowing();
}

HRESULT COMSortedIndex::SetComparer(IContainerCompare *comparer)
{
    mIndex.SetComparer(comparer);
    return S_OK;
}
