#pragma once
// The real framework server for the tests that need it: libZafCore.so from the bin folder, published
// and initialised as the host does it, once per process. Header-only, as the test-main libraries do
// not link the client library.

#include "platform/ComRuntime.h"
#include "platform/Module.h"
#include "platform/com/COMPtr.h"
#include "tests/common/TestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IZAFFrameWork.h"

// Loads, publishes and initialises the framework the first time; false when it cannot be loaded.
inline bool EnsureRealFramework()
{
    static const bool loaded = [] {
        HMODULE library = LoadLibraryA((BinDir() + "/libZafCore.so").c_str());
        if (!library)
            return false;
        auto getClassObject =
            reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
        COMPtr<IZAFFrameWork> framework;
        if (!getClassObject ||
            getClassObject(CLSID_ZAFFrameWork, IZAFFrameWork::iid, framework.putVoid()) != S_OK)
            return false;
        DWORD cookie = 0;
        if (CoRegisterClassObject(CLSID_ZAFFrameWork, framework.get(), CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE, &cookie) != S_OK)
            return false;
        // Published and initialised for the rest of the process: the client library keeps borrowed
        // service pointers.
        framework.detach();
        return GetZAFFrameWork()->Initialize() == S_OK;
    }();
    return loaded;
}

// Cleans the loaded framework up and initialises it again, as a new run of the program finds it: the class
// objects and services an earlier test registered (and whose objects may be gone) are forgotten.
inline void FreshRealFramework()
{
    GetZAFFrameWork()->Cleanup();
    ForgetFrameworkServices();
    GetZAFFrameWork()->Initialize();
}
