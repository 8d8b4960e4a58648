#pragma once
// The application object that every module reaches: the host's application with the framework's core
// application aggregated into it.

#include "platform/OrxString.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/IObjectFactory.h"

struct IDocManager;
struct IExtensionManager;
struct ISettingsRegistrar;
struct IZAFConfigDialog;
struct IZAFPrinter;

// Told once after every extension has registered its classes.
struct IPostRegNotify : IUnknown
{
    static constexpr IID iid = MakeGuid("{BD0EEF90-6A08-11D1-B2AA-00600894D72A}");
    virtual HRESULT OnPostRegistration() = 0;
};

// Getters of interface pointers hand them out with one reference (null when there is none).
struct IZAFApplication : IUnknown
{
    static constexpr IID iid = MakeGuid("{70380571-34EA-11D3-8099-005004AD3C53}");
    virtual HRESULT GetName(ORX::String *name) = 0;
    virtual HRESULT GetFileVersion(DWORD *mostSignificant, DWORD *leastSignificant) = 0;
    virtual HRESULT GetInternalVersion(DWORD *high, DWORD *low) = 0;
    virtual HRESULT GetCompanyName(ORX::String *name) = 0;
    virtual HRESULT GetRegistryRoot(ORX::String *root) = 0;
    virtual HRESULT GetApplicationFolder(ORX::String *folder) = 0;
    virtual HRESULT GetInstance(HINSTANCE *instance) = 0;
    virtual HRESULT GetMainWindow(HWND *window) = 0;
    virtual HRESULT GetMDIClient(HWND *window) = 0;
    virtual HRESULT GetObjectFactory(IObjectFactory **out) = 0;
    virtual HRESULT GetDynamicIdFactory(IDynamicIdFactory **out) = 0;
    virtual HRESULT GetDocManager(IDocManager **out) = 0;
    virtual HRESULT GetGlobalViewManager(IUnknown **out) = 0;
    virtual HRESULT GetExtensionManager(IExtensionManager **out) = 0;
    virtual HRESULT CollectConfigInfo(IZAFConfigDialog *collector) = 0;
    virtual HRESULT GetSettings(ISettingsRegistrar **out) = 0;
    // S_OK when the object answers IPostRegNotify and joins the post-registration list, else S_FALSE.
    virtual HRESULT AddPostRegNotify(IUnknown *object) = 0;
    virtual HRESULT GetPrinter(IZAFPrinter **out) = 0;
    virtual HRESULT ActivateContext(IUnknown *context) = 0;
    virtual HRESULT DeactivateContext(IUnknown *context) = 0;
    virtual HRESULT GetApplicationUI(IUnknown **out) = 0;
    // Kept without a reference.
    virtual HRESULT SetApplicationUI(IUnknown *ui) = 0;
};

// The framework's half of the application object, aggregated into the host's.
struct IZAFCoreApplication : IUnknown
{
    static constexpr IID iid = MakeGuid("{E22E6DA9-9F7E-42F7-A763-134018355F5F}");
    // Null before Initialize; S_OK.
    virtual HRESULT GetDocManager(IDocManager **out) = 0;
    // Makes the document manager and registers the document, document-class and view-class parts.
    virtual HRESULT Initialize() = 0;
};
