#pragma once
// An item of the engine's attached-items container: something the show document attaches to the show
// when it is made and that starts once the show is loaded and its output is to begin. Starting is all
// the engine asks of it; items that do not answer this interface are left alone.

#include "platform/Types.h"
#include "platform/Unknown.h"

struct IAttachedItem : IUnknown
{
    static constexpr IID iid = MakeGuid("{6E0B3C52-94D1-4F2A-A8C7-2B51D07E9A43}");
    virtual HRESULT Start() = 0;
};
