#pragma once
// The host's global view manager: the registered classes of views that belong to no document.

#include "zaf/interfaces/IObjectFactory.h"

struct IGlobalViewManager : IUnknown
{
    static constexpr IID iid = MakeGuid("{A9ABDFE1-D57F-11D1-B2F0-00600894D72A}");
    // E_NOTIMPL.
    virtual HRESULT Reserved3(DWORD) = 0;
    // Releases every registered global view class; S_OK.
    virtual HRESULT RemoveAllViewClasses() = 0;
};

// A class of global views that a module registers with the global view manager. The manager is handed
// the class directly, so it has no interface id.
struct IGlobalViewClass : IZAFClassObject
{
    // A new view (any of its interfaces) with one reference in *out; argument is the caller's, the
    // application when the manager opens the view.
    virtual HRESULT CreateView(IUnknown **out, IUnknown *argument) = 0;
};

struct IGlobalViewFactory : IUnknown
{
    static constexpr IID iid = MakeGuid("{BB2BB381-D4ED-11D1-B2EF-00600894D72A}");
    // E_FAIL when the class is registered already.
    virtual HRESULT RegisterViewClass(IGlobalViewClass *viewClass) = 0;
    // E_FAIL when the class is not registered.
    virtual HRESULT UnregisterViewClass(IGlobalViewClass *viewClass) = 0;
    // The view of the first class registered with that view class id; E_FAIL and null when none made one.
    virtual HRESULT CreateGlobalView(DWORD viewClassId, IUnknown *argument, IUnknown **out) = 0;
};

// A view that belongs to no document.
struct IGlobalView : IUnknown
{
    static constexpr IID iid = MakeGuid("{BB2BB382-D4ED-11D1-B2EF-00600894D72A}");
    // The class that made the view, with one reference; its class name names the view.
    virtual HRESULT GetViewClass(IGlobalViewClass **out) = 0;
};
