#pragma once
// The cue list of one show and its playback: the loaded cue (the one the next Go starts) and the live cue
// (the one Go started last), the running cues and the numbers of the cues. An index is a 0-based
// position in the cue list, -1 none. Slots in the order below after IUnknown's.

#include "kscore/document/cues/ICue.h"
#include "zaf/interfaces/IBinStream.h"

// One start of a cue, as the progress display lists it.
struct ICueProgress : IUnknown
{
    static constexpr IID iid = MakeGuid("{1EECC31C-F2D1-488D-A74E-75D99D3F6E12}");
    // The executor's progress text; S_OK even when the executor fails (the text is then what it left).
    virtual HRESULT GetProgress(ORX::String *out) = 0;
    // No reference added.
    virtual ICue *GetCue() = 0;
    virtual void SetFinished() = 0;
    virtual bool IsFinished() = 0;
};

struct IRunningCue : IUnknown
{
    static constexpr IID iid = MakeGuid("{E6344EA8-C58A-4DA1-9017-B3534D5016D0}");
    // No reference added.
    virtual ICue *GetCue() = 0;
};

struct ICueManager : IUnknown
{
    static constexpr IID iid = MakeGuid("{68B1C73A-42BC-4B6A-BB88-5463F339829C}");
    // Each with a reference added.
    virtual HRESULT GetCues(IContainer **out) = 0;
    virtual HRESULT GetRunningCues(IContainer **out) = 0;
    // The show's cues-locked setting, 0 or -1; stored only.
    virtual HRESULT SetCuesLocked(SHORT locked) = 0;
    virtual HRESULT GetCuesLocked(SHORT *locked) = 0;
    // The first cue of the number, null when none; no reference added.
    virtual ICue *FindCue(LONG number) = 0;
    // The first index whose number is at or above the number; the count when none is.
    virtual LONG FindInsertIndex(LONG number) = 0;
    // Null outside the list; no reference added.
    virtual ICue *GetCue(LONG index) = 0;
    virtual LONG GetLiveCueIndex() = 0;
    virtual LONG GetLoadedCueIndex() = 0;
    virtual HRESULT GetLoadedCue(ICue **out) = 0;
    // -1 unloads; E_FAIL outside the list.
    virtual HRESULT LoadCue(LONG index) = 0;
    virtual HRESULT GoToCue(LONG index, bool cut) = 0;
    // A value kept for the windows; announced when set.
    virtual HRESULT SetMode(LONG mode) = 0;
    virtual HRESULT GetMode(LONG *mode) = 0;
    // The loaded cue is on its executor.
    virtual bool IsLoadedCueFlagged() = 0;
    virtual HRESULT Go() = 0;
    virtual HRESULT Cut() = 0;
    virtual HRESULT Hold() = 0;
    virtual HRESULT Back() = 0;
    virtual HRESULT CutNext() = 0;
    // S_FALSE when no cue comes before the live one.
    virtual HRESULT CutPrevious() = 0;
    // The scene fader's levels in percent.
    virtual HRESULT GetFaderLevels(LONG *downPercent, LONG *upPercent) = 0;
    // Lets go of the fader, the cue list, the running cues and the executors (the show closes).
    virtual HRESULT Detach() = 0;
    // Gives the cue at the index (-1: the last) a number between its neighbours'.
    virtual HRESULT RenumberCues(LONG index) = 0;
    // The cue manager's part of the show file: u32 version 0, then the cue list as a framework container.
    // Read empties the list first and reads the list whatever the version word says; the loaded and live
    // cues are left to the list's insertion notices. Each answers the container's save or load.
    virtual HRESULT Write(IBinOutStream *stream) = 0;
    virtual HRESULT Read(IBinInStream *stream) = 0;
};
