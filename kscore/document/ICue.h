#pragma once
// The cue types as the cue list plays them: a cue loads itself onto its executor, starts, holds and
// answers its state, its follow action and its macros. Slots in the order below after IUnknown's.

#include "kscore/engine/ICueInformation.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IContainer.h"

// What happens after a cue has played: kind 0 goes on with the next cue, kind 1 with the cue of the
// number (hundredths), any other kind stays; with autoFollow the next cue starts by itself once the follow
// time has run out.
struct CueFollowAction
{
    LONG kind = 0;
    LONG number = 100;
    bool autoFollow = false;
};

struct ICue : IUnknown
{
    static constexpr IID iid = MakeGuid("{02096585-2B55-4AB4-9DB1-BCBE6087230B}");
    // Bits of the state word.
    static constexpr DWORD kLoaded = 0x1;
    static constexpr DWORD kHeld = 0x8;

    virtual HRESULT GetState(DWORD *flags) = 0;
    // The cue finds its executor in the list and loads itself onto it.
    virtual HRESULT Load(IContainer *executors) = 0;
    // E_FAIL when not loaded; with cut the executor uses its default times instead of the cue's.
    virtual HRESULT Start(bool go, bool cut) = 0;
    // E_FAIL when not loaded.
    virtual HRESULT Hold() = 0;
    // E_FAIL when not loaded: the executor continues a held fade.
    virtual HRESULT Resume() = 0;
    // E_FAIL when not loaded: the executor ends the running fade at once.
    virtual HRESULT Stop() = 0;
    // E_FAIL when not loaded, else the executor's answer (1: back to the cue before).
    virtual HRESULT GetBackMode() = 0;
    // Run with the show document when the cue's fade starts and after it has ended.
    virtual HRESULT OnStarted(IUnknown *document) = 0;
    virtual HRESULT OnEnded(IUnknown *document) = 0;
    // The adjuster of the follow time (a TimeAdjuster, in ms), a reference added.
    virtual HRESULT GetFollowTimeAdjuster(IAdjuster **out) = 0;
    // Fills what the cue sets of the action; the caller pre-fills {0, 100, false}.
    virtual HRESULT GetFollowAction(CueFollowAction *action) = 0;
    // The start and end macros, each with a reference added; either may be null.
    virtual HRESULT GetMacros(IUnknown **start, IUnknown **end) = 0;
    // The information of the cue's aggregated cue information, a reference added.
    virtual HRESULT GetCueInformation(ICueInformation **out) = 0;
};

struct ICueClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{5B0E7C6A-3F0D-4C8E-9B8B-2A7D61C0E4F1}");
    // A new cue of the class for the show.
    virtual HRESULT CreateCue(IUnknown *document, ICue **out) = 0;
};
