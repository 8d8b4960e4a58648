#pragma once
// Contexts: the identities of the objects in effect (a view site, its view class, its documents and
// their classes, the document manager and the application). The command class admits a command to
// menus and accelerators when its context object is one of them.

#include "platform/OrxString.h"
#include "zaf/interfaces/IObjectFactory.h"

// Notifications of the application's subject; the data points to the context pointer (a view site or
// null).
inline constexpr DWORD ContextActivatedEvent = 0x80010000;
inline constexpr DWORD ContextDeactivatedEvent = 0x80010001;

struct IZAFContextDescription : IUnknown
{
    static constexpr IID iid = MakeGuid("{9DD3F75A-2845-406C-9191-58D2747ABEBE}");
    // Always -1.
    virtual HRESULT GetId(DWORD *id) = 0;
    // S_OK when the identity (an object's IUnknown) is one of the description's, S_FALSE otherwise and
    // for null.
    virtual HRESULT Contains(IUnknown *identity) = 0;
    virtual HRESULT Reserved5(void *) = 0;
};

struct IZAFContextClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{33621066-014B-416D-B8EB-CDFF87111E62}");
    // The description of the context (a view site or null), one reference for the caller; equal
    // contexts share one description while it lives.
    virtual HRESULT CreateContextDescription(IUnknown *context, IZAFContextDescription **out) = 0;
};
