#pragma once
// A note the operator keeps with an open show: a line of text and whether it has been done. Slots after
// IUnknown's in the order below. The interface has no setters: an item's text and flag come from its
// construction or from a stream.

#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Unknown.h"

struct IToDoItem : IUnknown
{
    static constexpr IID iid = MakeGuid("{F4316F0A-74D6-46FE-98C6-8F201E2F425D}");
    virtual BYTE IsDone() = 0;
    // A copy of the text; S_OK (E_POINTER for a null out).
    virtual HRESULT GetText(ORX::String *out) = 0;
};
