#pragma once
// Told when the mimic's selection or controlled set changes. Ends are exclusive; slots in the order below
// after IUnknown's.

#include "platform/Guid.h"
#include "platform/Types.h"
#include "platform/Unknown.h"

struct IMimicObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{3A99794B-6623-4825-910A-78468F434198}");
    virtual HRESULT OnMimicRangeChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType,
                                        DWORD endType) = 0;
    virtual HRESULT OnMimicReset() = 0;
};
