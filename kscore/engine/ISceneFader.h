#pragma once
// The scene fader's faces (the executor of scene cues, see SceneFader) and the two interfaces it calls
// back: the mimic's (ISceneFaderObserver), which hands it the live look, and the cue list's event sink
// (ISceneFaderEvents). Slots in the order below after IUnknown's.

#include "kscore/engine/ILightSource.h"
#include "kscore/engine/IScene.h"
#include "platform/OrxString.h"

struct ISceneCue;

// One time group's times, all in ms: five u32 in this order (a cue hands four of them over as 80 bytes).
struct SceneFaderTimes
{
    DWORD group = 0;
    DWORD upDelay = 0;
    DWORD upTime = 1000;
    DWORD downDelay = 0;
    DWORD downTime = 1000;
};
static_assert(sizeof(SceneFaderTimes) == 20);
inline constexpr DWORD kSceneFaderTimeGroups = 4;

struct IProgressProvider : IUnknown
{
    static constexpr IID iid = MakeGuid("{88AD0672-0D88-4690-A809-2C306D2435E3}");
    virtual HRESULT GetProgressText(ORX::String *out) = 0;
};

struct ISceneFaderObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{08A6C2E5-9A0B-42ED-A0CD-752F942C9295}");
    // A new scene holding the live look, one reference for the caller.
    virtual HRESULT GetMimicScene(DWORD reserved, IScene **out) = 0;
    // Lets go of every live override.
    virtual HRESULT ReleaseMimic(DWORD reserved) = 0;
};

struct ISceneFaderEvents : IUnknown
{
    static constexpr IID iid = MakeGuid("{FA204A0D-4E32-499D-9D28-52A4C326704C}");
    // The fader is done with the loaded cue and can take the next one.
    virtual HRESULT OnReadyForNextCue() = 0;
    // A timed fade arrived and was finished.
    virtual HRESULT OnFadeArrived() = 0;
    // A fade, manual or timed, has just started.
    virtual HRESULT OnFadeBegun() = 0;
    // The cue (its ICue face answers) starts fading in; the sink answers what it wants back in
    // OnCueEnded (a reference for the fader, or null).
    virtual HRESULT OnCueStarted(IUnknown *cue, IProgressProvider *progress, IUnknown **running) = 0;
    virtual HRESULT OnCueEnded(IUnknown *running) = 0;
    virtual HRESULT PurgeFinishedCues() = 0;
};

struct ICueExecutor : IUnknown
{
    static constexpr IID iid = MakeGuid("{16759FFB-A76E-4BAE-A67A-BE0A9E5613F3}");
    // The cue list's event sink for an executor that takes it this way.
    virtual HRESULT SetEvents(IUnknown *events) = 0;
};

struct ISceneFader : IUnknown
{
    static constexpr IID iid = MakeGuid("{B70F487C-6499-4C68-8316-5A5669FA9025}");
    virtual HRESULT SetObserver(ISceneFaderObserver *observer) = 0;
    virtual HRESULT ClearObserver(DWORD reserved) = 0;
    virtual HRESULT SetEvents(ISceneFaderEvents *events) = 0;
    virtual HRESULT ClearEvents(DWORD reserved) = 0;
    // Lets go of the cues, sources, scheduler and manual faders (not of the observer and the events).
    virtual HRESULT Unload() = 0;
    virtual HRESULT Reserved() = 0;
    // Loads the cue for a fade by the manual faders.
    virtual HRESULT LoadScene(ISceneCue *cue) = 0;
    // Loads the cue for a timed fade with its four time groups.
    virtual HRESULT LoadSceneWithCue(ISceneCue *cue, const SceneFaderTimes *times) = 0;
    // Starts the loaded cue (or restarts a held fade); S_FALSE when there was nothing to start. With
    // defaultTimes every attribute fades in 1000 ms without delay.
    virtual HRESULT Go(bool notify, bool defaultTimes) = 0;
    virtual HRESULT Hold() = 0;
    // 65535 while a timed fade runs unheld, else 0.
    virtual HRESULT GetProgress(WORD *progress) = 0;
    virtual bool IsHeld() = 0;
    // E_FAIL unless a timed fade is held.
    virtual HRESULT Resume() = 0;
    // Finishes the fade at once. (Named apart from IUnknown's Release.)
    virtual HRESULT ReleaseFade() = 0;
    // S_FALSE: the fader has no back of its own.
    virtual HRESULT GetBackMode() = 0;
    // Drops the look at once: an empty scene until the next fade.
    virtual HRESULT Cut() = 0;
    virtual HRESULT SetManualFaders(IModulator *up, IModulator *down) = 0;
    // Percent = (level x 100 + 128) / 255.
    virtual HRESULT GetLevelsPercent(DWORD *downPercent, DWORD *upPercent) = 0;
};
