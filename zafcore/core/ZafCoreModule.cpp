#include "zafcore/core/ZafCoreModule.h"

#include "platform/Module.h"
#include "zafcore/core/ZAFFrameWork.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {
// The class-object table: its single entry, CLSID_ZAFFrameWork, with the cached singleton.
struct ClassObjectTable
{
    std::mutex lock;
    ZAFFrameWork *singleton = nullptr;
};

ClassObjectTable gTable;
std::atomic<long> gModuleLocks{0};
// An address inside this library, to find the library's own file.
const char kModuleAnchor = 0;

// The table starts empty when the library is attached; no framework object exists until the first
// DllGetClassObject. The library is never unloaded before the process ends, and the singleton is not
// released at exit: by the time this library's destructors run, the other modules' static objects
// (class objects the framework still holds among them) are already destroyed, so releasing them would
// call into dead objects. The table keeps the singleton reachable until the process is gone.
} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_ZAFFrameWork)
        return CLASS_E_CLASSNOTAVAILABLE;
    std::lock_guard guard(gTable.lock);
    if (!gTable.singleton)
    {
        try
        {
            gTable.singleton = ZAFFrameWork::Create();
        }
        catch (const std::bad_alloc &)
        {
            return E_OUTOFMEMORY;
        }
        gTable.singleton->AddRef();
    }
    return gTable.singleton->QueryInterface(iid, out);
}

extern "C" HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}

extern "C" HRESULT DllRegisterServer()
{
    return SELFREG_E_CLASS;
}

extern "C" HRESULT DllUnregisterServer()
{
    return SELFREG_E_CLASS;
}

void ZafModuleLock()
{
    ++gModuleLocks;
}
void ZafModuleUnlock()
{
    --gModuleLocks;
}
long ZafModuleLockCount()
{
    return gModuleLocks;
}

std::string ZafModulePath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(ModuleFromAddress(&kModuleAnchor), path, MAX_PATH);
    return path;
}
