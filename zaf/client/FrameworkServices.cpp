#include "zaf/client/FrameworkServices.h"

#include "platform/ComRuntime.h"

#include <atomic>

namespace {
constexpr GUID kKestraneIdFamily = MakeGuid("{FE79A4F2-7DBB-11D3-9201-566D99000000}");

// Fetches interface I of the framework class object into the cache while the cache is empty.
template <class I> I *frameworkService(std::atomic<I *> &cache)
{
    if (I *cached = cache.load(std::memory_order_acquire))
        return cached;
    I *service = nullptr;
    if (FAILED(CoGetClassObject(CLSID_ZAFFrameWork, CLSCTX_ALL, nullptr, I::iid,
                                reinterpret_cast<void **>(&service))) ||
        !service)
        return nullptr;
    service->Release();
    cache.store(service, std::memory_order_release);
    return service;
}

std::atomic<IObjectFactory *> sObjectFactory{nullptr};
std::atomic<ISubject *> sBroadcastSubject{nullptr};
std::atomic<IMessageProcessor *> sMessageProcessor{nullptr};
std::atomic<IDynamicIdFactory *> sDynamicIdFactory{nullptr};
std::atomic<IZAFFrameWork *> sFrameWork{nullptr};
std::atomic<IZAFEventMap *> sEventMap{nullptr};
std::atomic<IObjectServices *> sObjectServices{nullptr};
std::atomic<IRunningComponentRegistry *> sRunningComponents{nullptr};
std::atomic<IUniqueIdAllocator *> sUniqueIds{nullptr};
std::atomic<IStandardMsgFactory *> sStandardMsgFactory{nullptr};
std::atomic<IZAFCommandClass *> sCommandClass{nullptr};
std::atomic<IGenericClassObject *> sContainerClass{nullptr};

// A registered class object of the framework, cached like the services.
template <class I> I *frameworkClassObject(std::atomic<I *> &cache, ClassId id)
{
    if (I *cached = cache.load(std::memory_order_acquire))
        return cached;
    I *object = nullptr;
    if (FAILED(GetZAFClassObject(id, I::iid, reinterpret_cast<void **>(&object))) || !object)
        return nullptr;
    object->Release();
    cache.store(object, std::memory_order_release);
    return object;
}

WORD sKestraneCategory = 0;
bool sKestraneCategoryAsked = false;
} // namespace

IObjectFactory *GetObjectFactory()
{
    return frameworkService(sObjectFactory);
}
ISubject *GetBroadcastSubject()
{
    return frameworkService(sBroadcastSubject);
}
IMessageProcessor *GetMessageProcessor()
{
    return frameworkService(sMessageProcessor);
}
IDynamicIdFactory *GetDynamicIdFactory()
{
    return frameworkService(sDynamicIdFactory);
}
IZAFFrameWork *GetZAFFrameWork()
{
    return frameworkService(sFrameWork);
}
IZAFEventMap *GetEventMap()
{
    return frameworkService(sEventMap);
}
IObjectServices *GetObjectServices()
{
    return frameworkService(sObjectServices);
}
IRunningComponentRegistry *GetRunningComponentRegistry()
{
    return frameworkService(sRunningComponents);
}
IUniqueIdAllocator *GetUniqueIdAllocator()
{
    return frameworkService(sUniqueIds);
}

IStandardMsgFactory *GetStandardMsgFactory()
{
    return frameworkClassObject(sStandardMsgFactory, ZafClass::StandardMessage);
}

IZAFCommandClass *GetZAFCommandClass()
{
    return frameworkClassObject(sCommandClass, ZafClass::CommandClass);
}

COMPtr<IZAFBootLog> GetBootLog()
{
    COMPtr<IZAFBootLog> log;
    if (FAILED(CoGetClassObject(CLSID_ZAFBootLog, CLSCTX_ALL, nullptr, IZAFBootLog::iid, log.putVoid())))
        log.reset();
    return log;
}

HRESULT GetZAFClassObject(ClassId id, REFIID iid, void **out)
{
    IObjectFactory *factory = GetObjectFactory();
    if (!factory)
    {
        if (out)
            *out = nullptr;
        return E_FAIL;
    }
    return factory->GetClassObject(id, iid, out);
}

IContainer **CreateContainer(IContainer **out)
{
    return CreateContainerWithOuter(out, nullptr);
}

IContainer **CreateContainerWithOuter(IContainer **out, IUnknown *outer)
{
    *out = nullptr;
    if (IGenericClassObject *containers = frameworkClassObject(sContainerClass, ZafClass::MasterContainer))
    {
        if (FAILED(containers->CreateInstance(outer, IContainer::iid, reinterpret_cast<void **>(out))))
            *out = nullptr;
    }
    return out;
}

COMPtr<IUndoHistory> CreateUndoHistory()
{
    COMPtr<IUndoHistory> history;
    if (IObjectFactory *factory = GetObjectFactory())
    {
        if (FAILED(
                factory->CreateInstance(nullptr, ZafClass::Executor, IUndoHistory::iid, history.putVoid())))
            history.reset();
    }
    return history;
}

WORD *GetKestraneIdCategory(WORD *category)
{
    if (!sKestraneCategoryAsked)
    {
        IDynamicIdFactory *ids = GetDynamicIdFactory();
        if (!ids)
        {
            *category = 0;
            return category;
        }
        sKestraneCategoryAsked = true;
        ids->GetId(&kKestraneIdFamily, &sKestraneCategory);
    }
    *category = sKestraneCategory;
    return category;
}

DWORD *MakeDynamicId(DWORD *id, const GUID &family, WORD index)
{
    WORD category = 0;
    if (IDynamicIdFactory *ids = GetDynamicIdFactory())
        ids->GetId(&family, &category);
    *id = (static_cast<DWORD>(category) << 16) | index;
    return id;
}
