#pragma once
// The application's face for the host application object and the extension manager: they hand it
// the application-wide services at start-up, trigger the post-registration notifications once the
// extensions are in, and take everything down at the end.

#include "platform/Unknown.h"

struct IDocManager;

// The view sites' class object hears of a new current context with this notification before the
// application's observers hear ContextActivatedEvent (IZAFContext.h); its data points to the context
// pointer, null when no view site is active.
inline constexpr DWORD ViewSiteContextActivatedEvent = 0x08006002;

struct IZAFAppPrivate : IUnknown
{
    static constexpr IID iid = MakeGuid("{D8366D71-ED7A-11D2-B846-008048C36FE8}");
    // Kept with a reference; its message handler joins the application's chain and it joins the
    // post-registration list.
    virtual HRESULT SetDocumentManager(IDocManager *manager) = 0;
    // The same for the global view manager; its message handler joins the chain when it has one.
    virtual HRESULT SetGlobalViewManager(IUnknown *manager) = 0;
    // Tells every object of the post-registration list, in the order they were added, then empties it.
    virtual HRESULT NotifyPostRegistration() = 0;
    // Shuts the document manager down, lets the global views go, releases the three managers and
    // empties the message-handler chain.
    virtual HRESULT Shutdown() = 0;
};
