/*
 * Gives the test doubles their recording behaviour and loads the library under test. Observers and
 * handlers write a call down first and run the test's hook afterwards, so a hook already finds its
 * own call in the record. The library's four exports are resolved together on the first request,
 * and later requests get the same object.
 */
#include "tests/zafcore/ZafTestObjects.h"

#include "platform/ComRuntime.h"
#include "platform/Module.h"
#include "tests/common/TestSupport.h"

#include <stdexcept>

HRESULT TestController::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid != IID_IUnknown)
        return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
}

HRESULT RecordingObserver::Subscribe(IUnknown *subject)
{
    subscribedOn.push_back(subject);
    if (mLog)
        mLog->push_back(mName + ":subscribe");
    if (onSubscribe)
        onSubscribe(subject);
    return S_OK;
}

HRESULT RecordingObserver::Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data)
{
    // The hook gets this local copy, not the element in calls, so it may clear or grow calls
    // without invalidating its argument.
    Call call{subject, eventId, cookie, data};
    calls.push_back(call);
    if (mLog)
        mLog->push_back(mName + ":" + std::to_string(eventId));
    if (onNotify)
        onNotify(call);
    return S_OK;
}

LONG TestHandler::HandleMessage(IMessage *message)
{
    if (mLog)
        mLog->push_back(mName);
    if (onHandle)
        onHandle(message);
    return mAnswer;
}

const ZafLibrary &ZafLibrary::Get()
{
    // If the initializer throws, the static stays uninitialized and the next Get tries the load
    // again.
    static const ZafLibrary library = [] {
        ZafLibrary l;
        l.path = BinDir() + "/libZafCore.so";
        HMODULE module = LoadLibraryA(l.path.c_str());
        if (!module)
            throw std::runtime_error("cannot load " + l.path + ": " + LastLoaderError());
        l.getClassObject = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
        l.canUnloadNow = reinterpret_cast<NoArgumentFn>(GetProcAddress(module, "DllCanUnloadNow"));
        l.registerServer = reinterpret_cast<NoArgumentFn>(GetProcAddress(module, "DllRegisterServer"));
        l.unregisterServer = reinterpret_cast<NoArgumentFn>(GetProcAddress(module, "DllUnregisterServer"));
        if (!l.getClassObject || !l.canUnloadNow || !l.registerServer || !l.unregisterServer)
            throw std::runtime_error("missing exports in " + l.path);
        return l;
    }();
    return library;
}
