#pragma once
// A recorded stage picture with its fade times: what the scene fader needs of a scene cue (the scene it
// fades in and its fade curves). The cue list implements it (with the cue's other faces); slots in the
// order below after IUnknown's. The model's edits only keep and tell scene cues apart, so the scene stays
// a declaration here and its interface belongs to the engine.

#include "platform/Types.h"
#include "platform/Unknown.h"

#include <array>

struct IScene;
struct IProfile;
class TimeAdjuster;

// All times of a scene cue in ms, as the cue list's windows read and write them at once: up, down, up
// wait, down wait, colour, colour wait, beam, beam wait, focus, focus wait and one time more.
inline constexpr unsigned kSceneCueTimeCount = 11;
using SceneCueTimes = std::array<LONG, kSceneCueTimeCount>;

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

    // The cue list's scene cues answer the operations below; the engine's players of cues need none of
    // them, so a stand-in answers E_NOTIMPL (and null).
    virtual HRESULT SetManualFade(bool) { return E_NOTIMPL; }
    virtual HRESULT IsManualFade(bool *) { return E_NOTIMPL; }
    // Up and down time.
    virtual HRESULT GetTimes(LONG *, LONG *) { return E_NOTIMPL; }
    // Up and down time; colour, beam and focus take the up time; the waits stay.
    virtual HRESULT SetTimes(LONG, LONG) { return E_NOTIMPL; }
    virtual HRESULT GetAllTimes(SceneCueTimes *) { return E_NOTIMPL; }
    // Each time clamped to its adjuster's range.
    virtual HRESULT SetAllTimes(const SceneCueTimes &) { return E_NOTIMPL; }
    virtual HRESULT SetUpTime(LONG) { return E_NOTIMPL; }
    virtual HRESULT SetDownTime(LONG) { return E_NOTIMPL; }
    virtual HRESULT GetDisableMoveWhileDark(bool *) { return E_NOTIMPL; }
    virtual HRESULT SetDisableMoveWhileDark(bool) { return E_NOTIMPL; }
    // The times, the fade type and the disable-move-while-dark flag of the other cue; nothing changes
    // when the other is no scene cue of the cue list.
    virtual void CopyTimesFrom(ISceneCue *) {}
    // The adjuster of a time by its place in SceneCueTimes (no reference: it lives as long as the cue);
    // null past the end.
    virtual TimeAdjuster *GetTimeAdjuster(unsigned) { return nullptr; }
};
