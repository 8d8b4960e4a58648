#pragma once
// One level that can be set from outside (DMX input, a macro, a remote line): the engine's input faders
// and the DMX-in step sources answer it. Slots after IUnknown's in the order below.

#include "platform/Guid.h"
#include "platform/Types.h"
#include "platform/Unknown.h"

struct IFader : IUnknown
{
    static constexpr IID iid = MakeGuid("{4FAF69B0-05EE-419F-BF22-8CD3C0011A4A}");
    virtual HRESULT SetLevel(BYTE level) = 0;
    virtual HRESULT GetLevel(BYTE *level) = 0;
};
