/*
 * Keeps objects under number keys; a key once taken keeps its first object until RemoveAll empties
 * the map.
 */
#include "zafcore/stream/StreamObjectMap.h"

StreamObjectMap::StreamObjectMap()
{
    SetDiagnosticName("StreamObjectMap");
}

HRESULT StreamObjectMap::Add(DWORD key, IUnknown *object)
{
    if (mObjects.count(key))
        return E_FAIL;
    mObjects.emplace(key, COMPtr<IUnknown>(object));
    return S_OK;
}

// The copy of the stored pointer has its own reference, which detach passes to the caller, so the
// map's reference stays.
HRESULT StreamObjectMap::Get(DWORD key, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto found = mObjects.find(key);
    if (found == mObjects.end())
        return E_FAIL;
    *out = COMPtr<IUnknown>(found->second).detach();
    return S_OK;
}

HRESULT StreamObjectMap::RemoveAll()
{
    // Released outside the map: an object's destructor may reach the map again.
    std::map<DWORD, COMPtr<IUnknown>> released;
    released.swap(mObjects);
    return S_OK;
}
