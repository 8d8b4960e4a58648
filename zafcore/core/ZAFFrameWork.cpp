/*
 * Builds the framework out of its parts, routes interface requests to them, and runs start-up and
 * cleanup. A request is matched against the parts first and falls through to the aggregated
 * settings registrar. Reference counting also drives the module lock, which follows whether there
 * is more than one reference.
 */
#include "zafcore/core/ZAFFrameWork.h"

#include "platform/Files.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zafcore/core/BuiltInClasses.h"
#include "zafcore/core/ZafCoreModule.h"
#include "zafcore/settings/SettingsRegistrar.h"

ULONG FrameworkCount::Increment()
{
    const ULONG count = mCount.Increment();
    // Only the step from 1 to 2 locks, and only the step from 2 to 1 in Decrement unlocks, so the
    // pair stays balanced: going 1, 2, 3, 2, 1 locks once and unlocks once.
    if (count == 2)
        ZafModuleLock();
    return count;
}

ULONG FrameworkCount::Decrement()
{
    const ULONG count = mCount.Decrement();
    if (count == 1)
        ZafModuleUnlock();
    return count;
}

ZAFFrameWork::ZAFFrameWork()
    : mDynamicIds(this), mEventMap(this), mUniqueIds(this), mObjectServices(this), mObjectFactory(this),
      mMsgProcessor(this), mRunningComponents(this)
{
    // Created in the body, when the parts are already constructed. Until the assignment the
    // pointer is null, and QueryMore answers E_NOINTERFACE for ids no part claims.
    mSettingsRegistrar = CreateFrameworkSettingsRegistrar(this);
}

ZAFFrameWork::~ZAFFrameWork()
{
    mSettingsRegistrar->Release();
    mSettingsRegistrar = nullptr;
}

HRESULT ZAFFrameWork::QueryMore(REFIID iid, void **out)
{
    if (iid == IDynamicIdFactory::iid)
        return HandOut<IDynamicIdFactory>(&mDynamicIds, out);
    if (iid == IZAFEventMap::iid)
        return HandOut<IZAFEventMap>(&mEventMap, out);
    if (iid == IUniqueIdAllocator::iid)
        return HandOut<IUniqueIdAllocator>(&mUniqueIds, out);
    if (iid == IObjectServices::iid)
        return HandOut<IObjectServices>(&mObjectServices, out);
    // The subject belongs to the object services, so this is the same object that GetSubject hands
    // out there.
    if (iid == ISubject::iid)
        return HandOut<ISubject>(&mObjectServices.Subject(), out);
    if (iid == IObjectFactory::iid)
        return HandOut<IObjectFactory>(&mObjectFactory, out);
    if (iid == IClassRegistryListing::iid)
        return HandOut<IClassRegistryListing>(mObjectFactory.Listing(), out);
    if (iid == IMessageProcessor::iid)
        return HandOut<IMessageProcessor>(&mMsgProcessor, out);
    if (iid == IRunningComponentRegistry::iid)
        return HandOut<IRunningComponentRegistry>(&mRunningComponents, out);
    // Blind aggregation: the settings registrar answers every other interface id, or refuses it.
    return mSettingsRegistrar ? mSettingsRegistrar->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT ZAFFrameWork::Initialize()
{
    // Classes are registered before the diagnostic lines, so the initialized line is written with
    // the built-in classes in place.
    RegisterBuiltInClasses(&mObjectFactory);

    const std::string path = ZafModulePath();
    WriteDiagnosticLine("ZAF FrameWork Initialized");
    WriteDiagnosticLine("ZAF DLL path: ", path);
    WriteDiagnosticLine("ZAF DLL compiled on: ", __TIME__, ", ", __DATE__);
    WriteDiagnosticLine("ZAF DLL file size : ", FileSizeOf(path));
    return S_OK;
}

HRESULT ZAFFrameWork::Cleanup()
{
    mEventMap.DropAllSubscriptions();
    mObjectFactory.RemoveAll();
    ISettingsRegistrar *settings = nullptr;
    // Asks through the framework's own QueryInterface, since mSettingsRegistrar is held only as
    // IUnknown. The reference gained is given back below; the one the framework owns stays until
    // its destructor.
    if (SUCCEEDED(QueryInterface(ISettingsRegistrar::iid, reinterpret_cast<void **>(&settings))))
    {
        settings->RemoveAll();
        settings->Release();
    }
    // The class objects this library's own client code kept without a reference are gone; a framework
    // initialised again hands out new ones.
    ForgetFrameworkServices();
    WriteDiagnosticLine("ZAFFrameWork::Cleanup");
    return S_OK;
}
