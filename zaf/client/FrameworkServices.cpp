/*
 * Fetches framework objects on demand and keeps the answers in module-wide caches. The services
 * come straight from the framework's COM class object, one interface each. One of them, the object
 * factory, then leads to the registered class objects, which fill caches of their own, and to new
 * containers and undo histories. Id categories come from another service, the dynamic id factory.
 * A failed pointer fetch stores nothing, so a later call tries again.
 */
#include "zaf/client/FrameworkServices.h"

#include "platform/ComRuntime.h"
#include "zaf/client/FrameworkCache.h"

namespace {
constexpr GUID kKestraneIdFamily = MakeGuid("{FE79A4F2-7DBB-11D3-9201-566D99000000}");

// Fetches interface I of the framework class object into the cache while the cache is empty.
template <class I> I *frameworkService(FrameworkCache<I> &cache)
{
    // No lock spans Load and Store: two threads that both find the cache empty each fetch, and the
    // later store stays.
    if (I *cached = cache.Load())
        return cached;
    I *service = nullptr;
    if (FAILED(CoGetClassObject(CLSID_ZAFFrameWork, CLSCTX_ALL, nullptr, I::iid,
                                reinterpret_cast<void **>(&service))) ||
        !service)
        return nullptr;
    // Gives back the reference the fetch added; the cache then owns none, which is why forgetting
    // may simply null the pointer.
    service->Release();
    cache.Store(service);
    return service;
}

// The last three caches are filled through the object factory by frameworkClassObject, the others
// by frameworkService.
FrameworkCache<IObjectFactory> sObjectFactory;
FrameworkCache<ISubject> sBroadcastSubject;
FrameworkCache<IMessageProcessor> sMessageProcessor;
FrameworkCache<IDynamicIdFactory> sDynamicIdFactory;
FrameworkCache<IZAFFrameWork> sFrameWork;
FrameworkCache<IZAFEventMap> sEventMap;
FrameworkCache<IObjectServices> sObjectServices;
FrameworkCache<IRunningComponentRegistry> sRunningComponents;
FrameworkCache<IUniqueIdAllocator> sUniqueIds;
FrameworkCache<IStandardMsgFactory> sStandardMsgFactory;
FrameworkCache<IZAFCommandClass> sCommandClass;
FrameworkCache<IGenericClassObject> sContainerClass;

// A registered class object of the framework, cached like the services.
template <class I> I *frameworkClassObject(FrameworkCache<I> &cache, ClassId id)
{
    if (I *cached = cache.Load())
        return cached;
    I *object = nullptr;
    // On a cold start this makes two fetches, because GetZAFClassObject first has to obtain the
    // object factory.
    if (FAILED(GetZAFClassObject(id, I::iid, reinterpret_cast<void **>(&object))) || !object)
        return nullptr;
    object->Release();
    cache.Store(object);
    return object;
}

// The lighting core's id category, once the framework has answered it.
FrameworkValueCache<WORD> sKestraneCategory;
} // namespace

void ForgetFrameworkServices()
{
    FrameworkCacheBase::ForgetAll();
}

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
        // No factory call will write the result here, so it is nulled for callers that test the
        // pointer instead of the HRESULT.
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
    // Only the class object is cached; each call asks it for a new instance, whose reference goes
    // to the caller.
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
    // Load writes *category only on a hit, so the 0 for a miss is set after it.
    if (sKestraneCategory.Load(category))
        return category;
    *category = 0;
    IDynamicIdFactory *ids = GetDynamicIdFactory();
    // Leaves before Store, so the 0 given without a factory is not remembered.
    if (!ids)
        return category;
    ids->GetId(&kKestraneIdFamily, category);
    sKestraneCategory.Store(*category);
    return category;
}

DWORD *MakeDynamicId(DWORD *id, const GUID &family, WORD index)
{
    // Stays 0 without a factory, leaving the bare index as the id. Category 0x8005 with index 3
    // gives 0x80050003; widening to DWORD before the shift keeps the top bit out of a signed int.
    WORD category = 0;
    if (IDynamicIdFactory *ids = GetDynamicIdFactory())
        ids->GetId(&family, &category);
    *id = (static_cast<DWORD>(category) << 16) | index;
    return id;
}
