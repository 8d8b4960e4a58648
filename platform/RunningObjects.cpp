/*
 * Keeps a mutex-guarded list of objects under class ids, from which callers get a counted
 * reference. Registering appends an entry and gives out a cookie, revoking removes the entry by
 * that cookie, and lookup searches from the newest entry back.
 */
#include "platform/RunningObjects.h"

#include <mutex>
#include <vector>

namespace {
constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3);

struct ActiveEntry
{
    DWORD cookie;
    CLSID clsid;
    IUnknown *object;
    bool strong;
};

struct ActiveTable
{
    std::mutex lock;
    std::vector<ActiveEntry> entries;
    DWORD nextCookie = 1;
};

ActiveTable &table()
{
    static ActiveTable instance;
    return instance;
}
} // namespace

HRESULT RegisterActiveObject(IUnknown *object, REFCLSID clsid, DWORD flags, DWORD *cookie)
{
    if (!object || !cookie)
        return E_INVALIDARG;
    const bool strong = (flags & ACTIVEOBJECT_WEAK) == 0;
    if (strong)
        object->AddRef();
    ActiveTable &t = table();
    std::lock_guard guard(t.lock);
    *cookie = t.nextCookie++;
    t.entries.push_back({*cookie, clsid, object, strong});
    return S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, void *)
{
    // Released only after the lock is gone: the last Release may run a destructor that calls back
    // into this table, and the mutex is not recursive.
    IUnknown *released = nullptr;
    {
        ActiveTable &t = table();
        std::lock_guard guard(t.lock);
        auto it = t.entries.begin();
        while (it != t.entries.end() && it->cookie != cookie)
            ++it;
        if (it == t.entries.end())
            return E_INVALIDARG;
        if (it->strong)
            released = it->object;
        t.entries.erase(it);
    }
    if (released)
        released->Release();
    return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, void *, IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    ActiveTable &t = table();
    // Held until AddRef is done, so a concurrent revoke cannot drop the table's reference between
    // finding the object and counting the caller's.
    std::lock_guard guard(t.lock);
    for (auto it = t.entries.rbegin(); it != t.entries.rend(); ++it)
    {
        if (it->clsid == clsid)
        {
            *out = it->object;
            (*out)->AddRef();
            return S_OK;
        }
    }
    return MK_E_UNAVAILABLE;
}
