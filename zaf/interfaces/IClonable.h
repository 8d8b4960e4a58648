#pragma once
// An object that makes copies of itself.

#include "platform/Unknown.h"

struct IClonable : IUnknown
{
    static constexpr IID iid = MakeGuid("{04F0656E-ACC7-4025-A9CA-4F460C52E9A1}");
    // A new copy with one reference, through the object's main interface.
    virtual HRESULT Clone(IUnknown **out) = 0;
};
