#pragma once
// The host's application implementation: which application this is (names, versions and registry
// root from the version record), where its services are (document manager, global view manager,
// extension manager, settings, printer, application UI), the current context announced to the main
// frame and the view sites, the chain of the application's message handlers and the notifications
// after registration. It lives only aggregated inside the custom application, whose identity it
// shares; what it does not answer itself it passes on to the framework's core application aggregated
// into the same outer object.

#include "host/app/AppServices.h"
#include "host/app/AppVersion.h"
#include "platform/com/PolyObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFMessageHandler.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IAppResources.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zaf/interfaces/IZAFAppPrivate.h"

class ZAFApplicationImpl final
    : public ComAggregate<IZAFApplication, IAppResources, IZAFAppPrivate, Mixin<ZAFMessageHandler>,
                          Mixin<ZAFSubject>, Also<ISubject, ZAFSubject>,
                          Also<IMessageHandler, ZAFMessageHandler>>
{
public:
    // A new object aggregated into outer, its inner IUnknown without references yet (the outer object
    // takes one); null for a null outer.
    static ZAFApplicationImpl *Create(IUnknown *outer, const AppServices &services);

    // Makes the framework's core application aggregated into outer (releasing an earlier one) and keeps
    // its inner IUnknown; CreateInstance's result.
    HRESULT CreateCoreApplication(IUnknown *outer);

    // IZAFApplication
    HRESULT GetName(ORX::String *name) override;
    HRESULT GetFileVersion(DWORD *mostSignificant, DWORD *leastSignificant) override;
    HRESULT GetInternalVersion(DWORD *high, DWORD *low) override;
    HRESULT GetCompanyName(ORX::String *name) override;
    HRESULT GetRegistryRoot(ORX::String *root) override;
    // The folder of the application's module, ending in '/'; E_FAIL when its path cannot be read.
    HRESULT GetApplicationFolder(ORX::String *folder) override;
    // The host application object's; E_FAIL while there is none.
    HRESULT GetInstance(HINSTANCE *instance) override;
    HRESULT GetMainWindow(HWND *window) override;
    HRESULT GetMDIClient(HWND *window) override;
    HRESULT GetObjectFactory(IObjectFactory **out) override;
    HRESULT GetDynamicIdFactory(IDynamicIdFactory **out) override;
    HRESULT GetDocManager(IDocManager **out) override;
    HRESULT GetGlobalViewManager(IUnknown **out) override;
    HRESULT GetExtensionManager(IExtensionManager **out) override;
    // Hands the collector the system page, the application page and the extension manager's page.
    HRESULT CollectConfigInfo(IZAFConfigDialog *collector) override;
    HRESULT GetSettings(ISettingsRegistrar **out) override;
    HRESULT AddPostRegNotify(IUnknown *object) override;
    HRESULT GetPrinter(IZAFPrinter **out) override;
    // The view sites' class object hears of it first, then this object's own observers.
    HRESULT ActivateContext(IUnknown *context) override;
    HRESULT DeactivateContext(IUnknown *context) override;
    HRESULT GetApplicationUI(IUnknown **out) override;
    HRESULT SetApplicationUI(IUnknown *ui) override;

    // IAppResources: the resources of the application's module.
    HRESULT LoadBitmap(ResourceName name, HBITMAP *out) override;
    HRESULT LoadCursor(ResourceName name, HCURSOR *out) override;
    HRESULT LoadIcon(ResourceName name, HICON *out) override;
    HRESULT Reserved6(void *, void *, void *) override;

    // IZAFAppPrivate
    HRESULT SetDocumentManager(IDocManager *manager) override;
    HRESULT SetGlobalViewManager(IUnknown *manager) override;
    HRESULT NotifyPostRegistration() override;
    HRESULT Shutdown() override;

private:
    ZAFApplicationImpl(IUnknown *outer, const AppServices &services);
    ~ZAFApplicationImpl() override;
    // The listed interfaces, then the core application's.
    IUnknown *FindInterface(REFIID iid) override;
    // The module whose resources and file are the application's.
    static HINSTANCE ApplicationModule();

    // Destroyed in the reverse order of this list.
    COMPtr<IExtensionManager> mExtensionManager;
    ORX::String mProductName;
    ORX::String mCompanyName;
    ORX::String mRegistryRoot;
    DWORD mFileVersionLS = 0xFFFFFFFF;
    DWORD mFileVersionMS = 0xFFFFFFFF;
    AppVersion mInternalVersion;
    COMPtr<IDocManager> mDocManager;
    COMPtr<IUnknown> mGlobalViewManager;
    COMPtr<ISettingsRegistrar> mSettings;
    InterfaceArray<IPostRegNotify> mPostRegistration{32};
    COMPtr<IZAFPrinter> mPrinter;
    IUnknown *mApplicationUI = nullptr;
    COMPtr<IUnknown> mCoreApplication;
    // The record the application page shows.
    VersionBlock mVersion;
};
