#pragma once
// In-process stand-in for the running-object table: objects entered under a class id can be found by
// other modules of the same process. Nothing is published to other processes.

#include "platform/Unknown.h"

constexpr DWORD ACTIVEOBJECT_STRONG = 0x0;
constexpr DWORD ACTIVEOBJECT_WEAK = 0x1;

// A strong entry holds one reference to the object, a weak one none (the owner revokes it before the
// object goes). The cookie names the entry for RevokeActiveObject.
HRESULT RegisterActiveObject(IUnknown *object, REFCLSID clsid, DWORD flags, DWORD *cookie);
// E_INVALIDARG for a cookie that names no entry.
HRESULT RevokeActiveObject(DWORD cookie, void *reserved);
// The newest entry of the class, with one reference; MK_E_UNAVAILABLE when there is none.
HRESULT GetActiveObject(REFCLSID clsid, void *reserved, IUnknown **out);
