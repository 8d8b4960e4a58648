#include "host/FrameworkServerBinding.h"

#include "host/XHResult.h"
#include "platform/ComRuntime.h"
#include "platform/Module.h"
#include "zaf/interfaces/IZAFFrameWork.h"

FrameworkServerBinding::FrameworkServerBinding(const std::string &libraryFileName, REFCLSID clsid)
    : mPath(ProgramFolder() + libraryFileName)
{
    mLibrary = LoadLibraryA(mPath.c_str());
    if (!mLibrary)
        throw XHResult(E_FAIL, "Cannot load the framework library " + mPath + ": " + LastLoaderError());
    auto getClassObject =
        reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(mLibrary, "DllGetClassObject"));
    if (!getClassObject)
        throw XHResult(E_FAIL, "The framework library " + mPath + " has no DllGetClassObject");

    IUnknown *object = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IUnknown, reinterpret_cast<void **>(&object));
    if (FAILED(hr) || !object)
        throw XHResult(FAILED(hr) ? hr : E_FAIL, "The framework library " + mPath + " gave no class object");
    hr = CoRegisterClassObject(clsid, object, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &mCookie);
    object->Release();
    if (FAILED(hr))
        throw XHResult(hr, "The framework class object could not be published");
}

// The library stays loaded until the process ends (its own destructor then lets its singleton go):
// what it keeps for the whole run would otherwise be left behind, unreachable, by an early unload.
FrameworkServerBinding::~FrameworkServerBinding()
{
    if (mCookie)
        CoRevokeClassObject(mCookie);
}
