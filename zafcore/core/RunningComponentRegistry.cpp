/*
 * Keeps components in one vector, each under a GUID or a name, and searches it linearly. A key is
 * refused when already present, so the first registration stays until RemoveAll; lookups clear the
 * caller's pointer before searching, so a failed one leaves it null.
 */
#include "zafcore/core/RunningComponentRegistry.h"

#include <algorithm>

HRESULT RunningComponentRegistry::Register(REFGUID id, IUnknown *component)
{
    if (!component)
        return E_POINTER;
    // Compares GUID values, not addresses: a copy of a registered GUID at another address is still
    // a duplicate. Since named entries point at GUID_NULL, registering GUID_NULL here fails once a
    // named entry exists.
    if (std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry &e) { return *e.id == id; }))
        return E_FAIL;
    mEntries.push_back({COMPtr<IUnknown>(component), &id, ORX::String()});
    return S_OK;
}

HRESULT RunningComponentRegistry::Get(REFGUID id, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto found = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry &e) { return *e.id == id; });
    if (found == mEntries.end())
        return E_FAIL;
    return HandOut(found->component.get(), reinterpret_cast<void **>(out));
}

HRESULT RunningComponentRegistry::RegisterByName(IAutoORXString *name, IUnknown *component)
{
    if (!name || !component)
        return E_POINTER;
    if (std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry &e) { return e.name == *name; }))
        return E_FAIL;
    // GUID_NULL gives the entry a valid address, because the GUID searches dereference id on each
    // entry they test.
    mEntries.push_back({COMPtr<IUnknown>(component), &GUID_NULL, *name});
    return S_OK;
}

HRESULT RunningComponentRegistry::GetByName(IAutoORXString *name, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!name)
        return E_POINTER;
    auto found =
        std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry &e) { return e.name == *name; });
    if (found == mEntries.end())
        return E_FAIL;
    return HandOut(found->component.get(), reinterpret_cast<void **>(out));
}

HRESULT RunningComponentRegistry::RemoveAll()
{
    // Released after the list is empty: a component's release may call back into the registry.
    auto removed = std::move(mEntries);
    mEntries.clear();
    return S_OK;
}
