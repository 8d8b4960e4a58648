#pragma once
// Small views that edit one compartment's values in one scene: a scene fixture view, the light's form of
// it, and the intensity as a percentage. Slots in the order below after IUnknown's.

#include "platform/Unknown.h"

// The intensity of one compartment in one scene, 0..100 %.
struct ISimpleLightAdjuster : IUnknown
{
    static constexpr IID iid = MakeGuid("{4062BB75-50A7-458C-A6DD-55C4CECA9A77}");
    // Percentages above 100 count as 100.
    virtual void SetPercent(BYTE percent) = 0;
    virtual BYTE GetPercent() = 0;
};

// One compartment's values in one scene. It is answered through the interfaces that derive from it.
struct ISceneFixture : IUnknown
{
    // Brings the view up to date with its scene; S_OK.
    virtual HRESULT Refresh() = 0;
};

struct ILightSceneFixture : ISceneFixture
{
    static constexpr IID iid = MakeGuid("{E13ED116-5BF5-44F1-943B-7ED90AE78E06}");
    // One reference for the caller.
    virtual HRESULT GetIntensityAdjuster(ISimpleLightAdjuster **out) = 0;
};
