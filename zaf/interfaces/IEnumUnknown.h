#pragma once
// The standard enumerator of plain objects: each object handed out carries one reference.

#include "platform/Unknown.h"

struct IEnumUnknown : IUnknown
{
    static constexpr IID iid = MakeGuid("{00000100-0000-0000-C000-000000000046}");
    // S_FALSE when fewer than count objects were left.
    virtual HRESULT Next(ULONG count, IUnknown **out, ULONG *fetched) = 0;
    // S_FALSE when the enumeration ran off its end.
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumUnknown **out) = 0;
};
