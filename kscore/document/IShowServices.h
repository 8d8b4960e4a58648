#pragma once
// What a cue takes from the show that holds it: the show's lighting engine and its scene fader. The show
// document answers it; a cue is made for one show and reaches both through it. Slots in the order below
// after IUnknown's.

#include "kscore/engine/IKSLightEngine.h"
#include "kscore/engine/ISceneFader.h"

struct IShowServices : IUnknown
{
    static constexpr IID iid = MakeGuid("{CF7E73B4-658E-4BB2-B869-EAF9CEB65E7A}");
    // The show's lighting engine, borrowed: it lives as long as the show.
    virtual IKSLightEngine *GetLightEngine() = 0;
    // The engine's scene fader, a reference added.
    virtual HRESULT GetSceneFaderRef(ISceneFader **out) = 0;
};
