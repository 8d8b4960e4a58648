#pragma once
// A submaster: one recorded look played at the level of one input fader, hanging under the root of the
// light-source tree. Slots after IUnknown's in the order below.

#include "kscore/engine/ILightSource.h"

struct ISubMaster : IUnknown
{
    static constexpr IID iid = MakeGuid("{BAAA4DDB-3569-41E6-AF71-10CDB43C8EC3}");
    // Leaves the old fader's observers and joins the new one's; null leaves the submaster without one.
    virtual HRESULT SetFader(IModulator *fader) = 0;
    // An exclusive submaster takes no part in a capture.
    virtual HRESULT SetExclusive(bool exclusive) = 0;
    virtual bool IsExclusive() = 0;
    // The fader as SetFader stored it, without a reference added.
    virtual IModulator *GetFader() = 0;
};
