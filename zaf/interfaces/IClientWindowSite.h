#pragma once
// The host's view sites: the frame windows in which client windows (views) live, and the class object
// that makes and lists them (class 0x80000010).

#include "platform/Unknown.h"

struct IClientWindowSite;

struct IClientWindowSite : IUnknown
{
    static constexpr IID iid = MakeGuid("{061C7971-0A14-11D1-8CC0-00C0D1570D74}");
    virtual HRESULT GetOwner(IUnknown **out) = 0;
    // The hosted view with one reference; null after it was detached.
    virtual HRESULT GetClientWindow(IUnknown **out) = 0;
    virtual HRESULT GetParentWindow(HWND *window) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT DetachClientWindow() = 0;
};

// The window part of a view: it makes its window inside a site and hears when that window is gone.
struct IClientWindow : IUnknown
{
    static constexpr IID iid = MakeGuid("{168D30B1-30B5-11D1-8CEB-00C0D1570D74}");
    // Makes the view's window as a child of the site's parent window and gives its handle.
    virtual HRESULT CreateInSite(IClientWindowSite *site, HWND *window) = 0;
    // The window is gone (the site was destroyed or closed it).
    virtual HRESULT OnClosed() = 0;
    // Adjusts the size limits of a WM_GETMINMAXINFO request; record is the request's record.
    virtual HRESULT AdjustMinMaxInfo(void *record) = 0;
    virtual HRESULT GetSite(IClientWindowSite **out) = 0;
};

// The face of the site class object that each site it made tells when it closes. The class object
// hands it to its sites directly, so it has no interface id.
struct IClientWindowSiteServerClientNotify : IUnknown
{
    // Announces the closing site, then drops it from the class object's list; E_FAIL when the site
    // was not listed (the announcement is made all the same).
    virtual HRESULT OnSiteClosed(IClientWindowSite *site) = 0;
};

struct IEnumClientWindowSite : IUnknown
{
    static constexpr IID iid = MakeGuid("{A6090B30-F938-11D2-B856-008048C36FE8}");
    virtual HRESULT Next(ULONG count, IClientWindowSite **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumClientWindowSite **out) = 0;
};

struct IClientWindowSiteClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{8F0AA081-0938-11D1-8CBF-00C0D1570D74}");
    // E_FAIL for a null view.
    virtual HRESULT CreateSite(BYTE frame, IUnknown *view, IClientWindowSite **out) = 0;
    virtual HRESULT GetSiteCount(DWORD *count) = 0;
    virtual HRESULT EnumSites(IEnumClientWindowSite **out) = 0;
    // S_OK always; null when no site matches.
    virtual HRESULT FindSite(DWORD viewClassId, DWORD viewNumber, IUnknown *document,
                             IClientWindowSite **out) = 0;
    // Null when no site is active; S_OK.
    virtual HRESULT GetActiveSite(IClientWindowSite **out) = 0;
};
