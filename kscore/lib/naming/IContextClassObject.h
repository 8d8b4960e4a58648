#pragma once
// A class object whose objects are made for a context (the show document they belong to). Its one slot
// comes after IUnknown's.

#include "platform/Unknown.h"

struct IContextClassObject : IUnknown
{
    static constexpr IID iid = MakeGuid("{37F5725F-B77A-442B-90A4-202784A1A230}");
    // A new object with one reference for the caller.
    virtual HRESULT CreateObject(IUnknown *context, IUnknown **out) = 0;
};
