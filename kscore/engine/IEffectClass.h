#pragma once
// The class object of one kind of effect: what the add-effect command and the effect-type chooser list,
// and what makes effects of that kind. Slots after IUnknown's in the order below.

#include "kscore/engine/IEffect.h"
#include "kscore/model/IKSModel.h"
#include "platform/OrxString.h"
#include "platform/Resources.h"

struct IEffectClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{C2F6FCE5-54DB-4BAA-BCAC-0EADFE9CF245}");
    virtual HRESULT GetTypeText(ORX::String *out) = 0;
    // The kind's picture from its module; E_FAIL and null when it has none.
    virtual HRESULT GetBitmap(HBITMAP *out) = 0;
    virtual HRESULT GetName(ORX::String *out) = 0;
    // A new effect of the kind on the map, one reference for the caller; the two values are not used.
    virtual HRESULT CreateEffect(IChannelMap *map, DWORD, DWORD, IEffect **out) = 0;
};
