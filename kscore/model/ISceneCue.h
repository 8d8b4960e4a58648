#pragma once
// A recorded stage picture with its fade times: what the scene fader needs of a scene cue (the scene it
// fades in and its fade curves). The cue list implements it (with the cue's other faces); slots in the
// order below after IUnknown's. The model's edits only keep and tell scene cues apart, so the scene stays
// a declaration here and its interface belongs to the engine.

#include "platform/Types.h"
#include "platform/Unknown.h"

struct IScene;
struct IProfile;

struct ISceneCue : IUnknown
{
    static constexpr IID iid = MakeGuid("{23C2587F-C401-4C29-8C48-B2B46E567C2D}");
    // The cue's scene, a reference added.
    virtual HRESULT GetScene(IScene **out) = 0;
    // The fade curve of the attribute (by attribute id), a reference added; null for a linear fade.
    virtual HRESULT GetFadeProfile(DWORD attributeId, IProfile **out) = 0;
    virtual DWORD GetFlags() = 0;
    // 0 makes the cue fade automatically (with its times), any other value by hand.
    virtual void SetFadeType(DWORD type) = 0;
    // 0 while the cue fades automatically, else 1.
    virtual DWORD GetFadeType() = 0;
};
