#pragma once
// A dimmer profile: a 256-point transfer curve from the level a channel asks for to the level sent to
// its dimmer. Slots in the order below after IUnknown's; levels and points are bytes.

#include "platform/Types.h"
#include "platform/Unknown.h"

struct IProfile : IUnknown
{
    static constexpr IID iid = MakeGuid("{56A4FEF9-F4B8-4383-823D-4D15115410CF}");
    virtual DWORD GetSize() = 0;
    virtual bool IsPointSet(BYTE input) = 0;
    virtual BYTE GetPoint(BYTE input) = 0;
    virtual void SetPoint(BYTE input, BYTE value, bool rebuild) = 0;
    // Always rebuilds the table.
    virtual void ClearPoint(BYTE input) = 0;
    virtual void Rebuild() = 0;
    // A new profile with this one's name and curve, use count 0, no reference yet.
    virtual IProfile *Duplicate() = 0;
    // Name and curve of another profile of this class; E_INVALIDARG for any other object.
    virtual HRESULT CopyFrom(IProfile *other) = 0;
    virtual DWORD GetUseCount() = 0;
    virtual void AddUse() = 0;
    virtual void RemoveUse() = 0;
    virtual BYTE Map(BYTE input) = 0;
};
