/*
 * Answers for the application inside an outer object: the constructor takes names and versions
 * from the version record and makes the services, which the getters later hand out with a
 * reference added. Create comes first, then CreateCoreApplication, after which FindInterface can
 * pass ids it does not know on to the core application. The document and global view managers
 * arrive through setters, which also place them in the message chain and note them for
 * NotifyPostRegistration. Module and window handles are asked of the registered host object at
 * each call. Shutdown closes the managers and then drops them.
 */
#include "host/app/ZAFApplicationImpl.h"

#include "host/app/AppFrameWorkApplication.h"
#include "host/config/ApplicationConfig.h"
#include "host/config/SystemConfig.h"
#include "platform/Module.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IGlobalViewManager.h"
#include "zaf/interfaces/IZAFConfigDialog.h"
#include "zaf/interfaces/IZAFContext.h"

#include <sstream>

namespace {
// With nothing held the caller gets S_OK and a null pointer, so it must test the pointer and not
// just the result. Otherwise it owns the reference added here.
template <class I> HRESULT handOutHeld(I *held, I **out)
{
    if (!out)
        return E_POINTER;
    *out = held;
    if (held)
        held->AddRef();
    return S_OK;
}

// What the host application answers through get, in *out; E_FAIL while there is none.
template <class T> HRESULT askHost(T (AppFrameWorkApplication::*get)(), T *out)
{
    if (!out)
        return E_POINTER;
    AppFrameWorkApplication *host = GetHostApplication();
    if (!host)
        return E_FAIL;
    *out = (host->*get)();
    // S_OK says only that a host object answered; a window handle can still be null while there is
    // no main frame.
    return S_OK;
}

// Does nothing without a registry or a component, so the constructor can pass services that were
// not made.
void registerComponent(const char *name, IUnknown *component)
{
    IRunningComponentRegistry *registry = GetRunningComponentRegistry();
    if (!registry || !component)
        return;
    ORX::String text(name);
    registry->RegisterByName(&text, component);
}
} // namespace

ZAFApplicationImpl *ZAFApplicationImpl::Create(IUnknown *outer, const AppServices &services)
{
    if (!outer)
        return nullptr;
    return new ZAFApplicationImpl(outer, services);
}

ZAFApplicationImpl::ZAFApplicationImpl(IUnknown *outer, const AppServices &services)
    : ComAggregate(outer), mVersion(services.version)
{
    // The leading :: picks the free function, which the member GetObjectFactory would otherwise
    // hide. Without a factory mSettings stays null.
    if (IObjectFactory *factory = ::GetObjectFactory())
        factory->CreateInstance(nullptr, ZafClass::SettingsRegistrar, ISettingsRegistrar::iid,
                                mSettings.putVoid());

    mProductName = ORX::String(mVersion.String("ProductName").value_or(std::string()));
    mCompanyName = ORX::String(mVersion.String("CompanyName").value_or(std::string()));
    // Company A and product B give SOFTWARE\A\B; a string absent from the record counts as empty.
    mRegistryRoot = "SOFTWARE\\" + mCompanyName + "\\" + mProductName;
    mFileVersionLS = mVersion.fileVersionLS;
    mFileVersionMS = mVersion.fileVersionMS;
    if (const auto internal = mVersion.String("InternalVersion"))
    {
        std::istringstream text(*internal);
        // The result can be ignored because a failed parse leaves both words all ones. Text 5.2
        // gives high 0x00050002 and low 0.
        ParseVersion(text, mInternalVersion);
    }

    // The maker receives this object while it is still being constructed: names and versions are
    // in place by now, the printer and the core application are not.
    if (services.makeExtensionManager)
        mExtensionManager = services.makeExtensionManager(this);
    if (services.makePrinter)
        mPrinter = services.makePrinter();

    registerComponent("AppSettings", mSettings.get());
    registerComponent("Printer", mPrinter.get());
}

ZAFApplicationImpl::~ZAFApplicationImpl() = default;

IUnknown *ZAFApplicationImpl::FindInterface(REFIID iid)
{
    // An interface of this object wins over the core application's for the same id.
    if (IUnknown *found = ComAggregate::FindInterface(iid))
        return found;
    if (!mCoreApplication)
        return nullptr;
    // The core application's interfaces count on the outer object, as this object's do: the reference
    // its answer carries is given back here and the caller's is taken by the one asking.
    IUnknown *found = nullptr;
    if (FAILED(mCoreApplication->QueryInterface(iid, reinterpret_cast<void **>(&found))) || !found)
        return nullptr;
    found->Release();
    return found;
}

HRESULT ZAFApplicationImpl::CreateCoreApplication(IUnknown *outer)
{
    // Dropped before the factory is looked up, so a call that finds no factory leaves no core
    // application.
    mCoreApplication.reset();
    IObjectFactory *factory = ::GetObjectFactory();
    if (!factory)
        return E_FAIL;
    // COM allows only IID_IUnknown to be asked for when an object is created aggregated. The
    // answer is the inner IUnknown, through which FindInterface reaches the core application's own
    // interfaces.
    return factory->CreateInstance(outer, ZafClass::CoreApplication, IID_IUnknown,
                                   mCoreApplication.putVoid());
}

HINSTANCE ZAFApplicationImpl::ApplicationModule()
{
    AppFrameWorkApplication *host = GetHostApplication();
    // Folder and bitmap lookups fall back to the program module without a host object, whereas
    // GetInstance then fails.
    return host ? host->GetModuleHandle() : kProgramModule;
}

HRESULT ZAFApplicationImpl::GetName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = mProductName;
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetFileVersion(DWORD *mostSignificant, DWORD *leastSignificant)
{
    if (!mostSignificant || !leastSignificant)
        return E_POINTER;
    *mostSignificant = mFileVersionMS;
    *leastSignificant = mFileVersionLS;
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetInternalVersion(DWORD *high, DWORD *low)
{
    if (!high || !low)
        return E_POINTER;
    *high = mInternalVersion.high;
    *low = mInternalVersion.low;
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetCompanyName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = mCompanyName;
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetRegistryRoot(ORX::String *root)
{
    if (!root)
        return E_POINTER;
    *root = mRegistryRoot;
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetApplicationFolder(ORX::String *folder)
{
    if (!folder)
        return E_POINTER;
    const std::string path = ModuleFileName(ApplicationModule());
    // /a/b/host gives /a/b/, since slash + 1 keeps the separator. A path without a slash, an empty
    // one included, fails.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return E_FAIL;
    *folder = ORX::String(path.substr(0, slash + 1));
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetInstance(HINSTANCE *instance)
{
    return askHost(&AppFrameWorkApplication::GetModuleHandle, instance);
}

HRESULT ZAFApplicationImpl::GetMainWindow(HWND *window)
{
    return askHost(&AppFrameWorkApplication::GetMainWindowHandle, window);
}

HRESULT ZAFApplicationImpl::GetMDIClient(HWND *window)
{
    return askHost(&AppFrameWorkApplication::GetClientWindowHandle, window);
}

HRESULT ZAFApplicationImpl::GetObjectFactory(IObjectFactory **out)
{
    return handOutHeld(::GetObjectFactory(), out);
}

HRESULT ZAFApplicationImpl::GetDynamicIdFactory(IDynamicIdFactory **out)
{
    return handOutHeld(::GetDynamicIdFactory(), out);
}

HRESULT ZAFApplicationImpl::GetDocManager(IDocManager **out)
{
    return handOutHeld(mDocManager.get(), out);
}

HRESULT ZAFApplicationImpl::GetGlobalViewManager(IUnknown **out)
{
    return handOutHeld(mGlobalViewManager.get(), out);
}

HRESULT ZAFApplicationImpl::GetExtensionManager(IExtensionManager **out)
{
    return handOutHeld(mExtensionManager.get(), out);
}

HRESULT ZAFApplicationImpl::CollectConfigInfo(IZAFConfigDialog *collector)
{
    if (!collector)
        return E_POINTER;
    COMPtr<IZAFConfigInfo> system(new SystemConfig);
    collector->AddConfigInfo(system.get());
    COMPtr<IZAFConfigInfo> application(new ApplicationConfig(mVersion));
    collector->AddConfigInfo(application.get());
    COMPtr<IZAFConfigInfo> extensions = QueryAs<IZAFConfigInfo>(mExtensionManager.get());
    collector->AddConfigInfo(extensions.get());
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetSettings(ISettingsRegistrar **out)
{
    return handOutHeld(mSettings.get(), out);
}

HRESULT ZAFApplicationImpl::AddPostRegNotify(IUnknown *object)
{
    COMPtr<IPostRegNotify> notify = QueryAs<IPostRegNotify>(object);
    // S_FALSE still counts as success: an object without IPostRegNotify is not noted, and the two
    // manager setters ignore the answer.
    if (!notify)
        return S_FALSE;
    mPostRegistration.Add(notify.get());
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetPrinter(IZAFPrinter **out)
{
    return handOutHeld(mPrinter.get(), out);
}

HRESULT ZAFApplicationImpl::ActivateContext(IUnknown *context)
{
    COMPtr<ISubject> viewSites;
    GetZAFClassObject(ZafClass::ViewSiteClass, ISubject::iid, viewSites.putVoid());
    if (viewSites)
        viewSites->Notify(ViewSiteContextActivatedEvent, &context);
    // Observers get the address of the local parameter, not the context itself, so that address is
    // good only during the call.
    ZAFSubject::Notify(ContextActivatedEvent, &context);
    return S_OK;
}

HRESULT ZAFApplicationImpl::DeactivateContext(IUnknown *context)
{
    ZAFSubject::Notify(ContextDeactivatedEvent, &context);
    return S_OK;
}

HRESULT ZAFApplicationImpl::GetApplicationUI(IUnknown **out)
{
    return handOutHeld(mApplicationUI, out);
}

HRESULT ZAFApplicationImpl::SetApplicationUI(IUnknown *ui)
{
    // Kept without a reference, so whoever sets it must replace it or set null before the object
    // goes. GetApplicationUI adds a reference for its caller through this pointer.
    mApplicationUI = ui;
    return S_OK;
}

HRESULT ZAFApplicationImpl::LoadBitmap(ResourceName name, HBITMAP *out)
{
    if (!out)
        return E_POINTER;
    *out = LoadBitmapW(ApplicationModule(), name);
    return *out ? S_OK : E_FAIL;
}

HRESULT ZAFApplicationImpl::LoadCursor(ResourceName, HCURSOR *out)
{
    if (!out)
        return E_POINTER;
    // The platform keeps no cursor resources, so no module holds one.
    *out = nullptr;
    return E_FAIL;
}

HRESULT ZAFApplicationImpl::LoadIcon(ResourceName, HICON *out)
{
    if (!out)
        return E_POINTER;
    // The platform keeps no icon resources, so no module holds one.
    *out = nullptr;
    return E_FAIL;
}

HRESULT ZAFApplicationImpl::Reserved6(void *, void *, void *)
{
    return E_FAIL;
}

HRESULT ZAFApplicationImpl::SetDocumentManager(IDocManager *manager)
{
    // A manager that is replaced leaves the chain with its reference.
    if (COMPtr<IMessageHandler> previous = QueryAs<IMessageHandler>(mDocManager.get()))
        RemoveHandler(previous.get());
    // Replaced only after the old handler has left the chain, because the old manager is found
    // through this member.
    mDocManager = manager;
    if (COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(manager))
        AddHandler(handler.get());
    AddPostRegNotify(manager);
    return S_OK;
}

HRESULT ZAFApplicationImpl::SetGlobalViewManager(IUnknown *manager)
{
    if (COMPtr<IMessageHandler> previous = QueryAs<IMessageHandler>(mGlobalViewManager.get()))
        RemoveHandler(previous.get());
    mGlobalViewManager = manager;
    if (COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(manager))
        AddHandler(handler.get());
    AddPostRegNotify(manager);
    return S_OK;
}

HRESULT ZAFApplicationImpl::NotifyPostRegistration()
{
    // Objects added while the list is told wait for the next call.
    InterfaceArray<IPostRegNotify> told(mPostRegistration);
    // Emptied before the first object is told, so a later call does not tell the same entries
    // again.
    mPostRegistration.RemoveAll();
    for (DWORD i = 0; i < told.GetSize(); ++i)
        told[i]->OnPostRegistration();
    return S_OK;
}

HRESULT ZAFApplicationImpl::Shutdown()
{
    // The managers are closed while all three pointers are still held, so one that asks this
    // object for another during its shutdown still finds it.
    if (mDocManager)
        mDocManager->Shutdown();
    if (COMPtr<IGlobalViewManager> views = QueryAs<IGlobalViewManager>(mGlobalViewManager.get()))
        views->RemoveAllViewClasses();
    if (mExtensionManager)
        mExtensionManager->Shutdown();
    // From here the manager getters answer S_OK with null. Settings, printer and core application
    // stay until destruction.
    mDocManager.reset();
    mGlobalViewManager.reset();
    mExtensionManager.reset();
    DetachChildren();
    return S_OK;
}
