#pragma once
// The application object's own identity: the object behind which the host's application and the
// framework's core application are aggregated, and the count of external connections to it.

#include "platform/Unknown.h"

struct ICustomApplication : IUnknown
{
    static constexpr IID iid = MakeGuid("{D8366D70-ED7A-11D2-B846-008048C36FE8}");
    // The application's own command (local number 0): nothing to do, S_OK.
    virtual HRESULT OnCustomCommand() = 0;
    // E_NOTIMPL.
    virtual HRESULT Reserved4(void *) = 0;
};

// Connection types of IExternalConnection.
inline constexpr DWORD EXTCONN_STRONG = 1;
inline constexpr DWORD EXTCONN_WEAK = 2;
inline constexpr DWORD EXTCONN_CALLABLE = 4;

// Counts the strong connections that clients hold on an object.
struct IExternalConnection : IUnknown
{
    static constexpr IID iid = MakeGuid("{00000019-0000-0000-C000-000000000046}");
    // The new count of strong connections; 0 for any other connection type.
    virtual DWORD AddConnection(DWORD type, DWORD reserved) = 0;
    virtual DWORD ReleaseConnection(DWORD type, DWORD reserved, BOOL lastReleaseCloses) = 0;
};
