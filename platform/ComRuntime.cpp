/*
 * Keeps one process-wide table of class objects and a count of nested OLE initialisations, both
 * under one recursive lock. Registering adds an entry that holds a reference, a lookup scans for a
 * match and asks it for the interface, and revoking takes the entry out by its cookie. Release and
 * QueryInterface are called after the lock is let go, so other threads can use the table while
 * they run.
 */
#include "platform/ComRuntime.h"

#include <mutex>
#include <vector>

namespace {
struct Registration
{
    DWORD cookie;
    CLSID clsid;
    IUnknown *object;
    DWORD context;
};

struct ClassTable
{
    std::recursive_mutex lock;
    std::vector<Registration> entries;
    DWORD nextCookie = 1;
    int oleDepth = 0;
};

ClassTable &classTable()
{
    // Never destroyed: class objects may be revoked from other libraries' exit handlers.
    static ClassTable *t = new ClassTable;
    return *t;
}
} // namespace

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown *object, DWORD context, DWORD, DWORD *cookie)
{
    if (!object || !cookie)
        return E_INVALIDARG;
    ClassTable &t = classTable();
    std::lock_guard guard(t.lock);
    object->AddRef();
    *cookie = t.nextCookie++;
    t.entries.push_back({*cookie, clsid, object, context});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    // The table's reference is carried out of the locked block, since the last Release may run a
    // destructor of any length.
    IUnknown *released = nullptr;
    {
        ClassTable &t = classTable();
        std::lock_guard guard(t.lock);
        for (auto it = t.entries.begin(); it != t.entries.end(); ++it)
        {
            if (it->cookie == cookie)
            {
                released = it->object;
                t.entries.erase(it);
                break;
            }
        }
    }
    if (!released)
        return E_INVALIDARG;
    released->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void *, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IUnknown *object = nullptr;
    {
        ClassTable &t = classTable();
        std::lock_guard guard(t.lock);
        for (auto it = t.entries.rbegin(); it != t.entries.rend(); ++it)
        {
            if (it->clsid == clsid && (it->context & context) != 0)
            {
                object = it->object;
                // This reference keeps the object alive if another thread revokes the registration
                // before QueryInterface is called.
                object->AddRef();
                break;
            }
        }
    }
    if (!object)
        return REGDB_E_CLASSNOTREG;
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

HRESULT OleInitialize(void *)
{
    ClassTable &t = classTable();
    std::lock_guard guard(t.lock);
    return t.oleDepth++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    ClassTable &t = classTable();
    std::lock_guard guard(t.lock);
    // A call without a matching OleInitialize leaves the depth at 0.
    if (t.oleDepth > 0)
        --t.oleDepth;
}

int OleInitializeDepth()
{
    ClassTable &t = classTable();
    std::lock_guard guard(t.lock);
    return t.oleDepth;
}
