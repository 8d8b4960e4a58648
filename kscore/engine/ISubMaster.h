#pragma once
// A submaster: one recorded look played at the level of one input fader, hanging under the root of the
// light-source tree. Slots after IUnknown's in the order below.

#include "kscore/engine/ILightSource.h"
#include "kscore/model/ISceneCue.h"
#include "platform/OrxString.h"

struct ISubMaster : IUnknown
{
    static constexpr IID iid = MakeGuid("{BAAA4DDB-3569-41E6-AF71-10CDB43C8EC3}");
    // Keeps the cue (null for none) and plays its scene from now on.
    virtual HRESULT SetScene(ISceneCue *cue) = 0;
    // The cue whose scene plays, a reference added; null when none.
    virtual HRESULT GetScene(ISceneCue **out) = 0;
    // Leaves the old fader's observers and joins the new one's; null leaves the submaster without one.
    virtual HRESULT SetFader(IModulator *fader) = 0;
    // The name of the playing cue; the string is left alone when nothing plays.
    virtual HRESULT GetText(ORX::String *out) = 0;
    // An exclusive submaster takes no part in a capture.
    virtual HRESULT SetExclusive(bool exclusive) = 0;
    virtual bool IsExclusive() = 0;
    // The fader as SetFader stored it, without a reference added.
    virtual IModulator *GetFader() = 0;
};
