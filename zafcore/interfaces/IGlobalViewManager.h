#pragma once
// The host's global view manager: the registered classes of views that belong to no document.

#include "platform/Unknown.h"

struct IGlobalViewManager : IUnknown
{
    static constexpr IID iid = MakeGuid("{A9ABDFE1-D57F-11D1-B2F0-00600894D72A}");
    // E_NOTIMPL.
    virtual HRESULT Reserved3(DWORD) = 0;
    // Releases every registered global view class; S_OK.
    virtual HRESULT RemoveAllViewClasses() = 0;
};
