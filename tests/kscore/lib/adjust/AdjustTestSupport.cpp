#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include "kscore/lib/client/FrameworkServices.h"
#include "platform/ComRuntime.h"
#include "platform/Module.h"
#include "tests/common/TestSupport.h"
#include "zafcore/interfaces/IZAFFrameWork.h"

bool EnsureRealFramework()
{
    static const bool loaded = [] {
        const std::string path = BinDir() + "/libZafCore.so";
        HMODULE library = LoadLibraryA(path.c_str());
        if (!library)
            return false;
        using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void **);
        auto getClassObject =
            reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
        COMPtr<IZAFFrameWork> framework;
        if (!getClassObject ||
            getClassObject(CLSID_ZAFFrameWork, IZAFFrameWork::iid, framework.putVoid()) != S_OK)
            return false;
        DWORD cookie = 0;
        if (CoRegisterClassObject(CLSID_ZAFFrameWork, framework.get(), CLSCTX_INPROC_SERVER,
                                  REGCLS_MULTIPLEUSE, &cookie) != S_OK)
            return false;
        // The framework stays published and initialised for the rest of the process.
        framework.detach();
        return GetZAFFrameWork()->Initialize() == S_OK;
    }();
    return loaded;
}

HRESULT RecordingObserver::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown && iid != IObserver::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IObserver *>(this);
    AddRef();
    return S_OK;
}

ULONG RecordingObserver::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT RecordingObserver::Notify(IUnknown *, DWORD eventId, DWORD, void *)
{
    events.push_back(eventId);
    return S_OK;
}

void RecordingObserver::Watch(ISubject *subject, DWORD eventId)
{
    subject->Subscribe(this, eventId, 0);
}

HRESULT RecordingSite::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown && iid != IAdjusterSite::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IAdjusterSite *>(this);
    AddRef();
    return S_OK;
}

ULONG RecordingSite::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

void RecordingSite::OnAdjusterChanged(IAdjuster *adjuster, bool final)
{
    reports.push_back({adjuster->GetId(), final});
}

RecordingSite::~RecordingSite()
{
    if (destroyed)
        *destroyed = true;
}

COMPtr<IUndoHistory> NewUndoHistory()
{
    return CreateUndoHistory();
}

ORX::String UndoName(IUndoHistory *history)
{
    ORX::String name;
    history->GetUndoName(&name);
    return name;
}
