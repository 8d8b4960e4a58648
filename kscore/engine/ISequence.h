#pragma once
// A sequence (chase): an effect that steps through an ordered list of looks, and one of its steps. Slots
// after INamedScene's (the sequence's name) and after IUnknown's (the step) in the order below. Times are
// milliseconds; GetLoop and SetLoop, like the name, return their value directly.

#include "kscore/engine/IScene.h"
#include "kscore/engine/IStepSource.h"
#include "zaf/interfaces/IContainer.h"

struct ILightSource;

struct ISequence : INamedScene
{
    static constexpr IID iid = MakeGuid("{02159F39-3621-43E8-AEBA-14E99F4784D8}");
    // Stepping directions.
    static constexpr DWORD kForwards = 0;
    static constexpr DWORD kBackwards = 1;
    static constexpr DWORD kRandom = 2;

    virtual HRESULT GetNameText(ORX::String *out) = 0;
    // The steps in order, one reference.
    virtual HRESULT GetSteps(IContainer **out) = 0;
    // Null selects the sequence's own periodic source.
    virtual HRESULT SetStepSource(IStepSource *source) = 0;
    // Null (and S_OK) while the sequence's own source drives it.
    virtual HRESULT GetStepSource(IStepSource **out) = 0;
    // Source steps skipped between two steps of the sequence.
    virtual HRESULT SetDivisor(DWORD divisor) = 0;
    virtual HRESULT GetDivisor(DWORD *divisor) = 0;
    virtual HRESULT SetDirection(DWORD direction) = 0;
    virtual HRESULT GetDirection(DWORD *direction) = 0;
    // A value equal to the present one makes nothing new; a step's values that equal the sequence's
    // follow the sequence's.
    virtual HRESULT SetTiming(DWORD first, DWORD up, DWORD down) = 0;
    virtual HRESULT GetTiming(DWORD *first, DWORD *up, DWORD *down) = 0;
    // Pauses nest: the sequence steps again when every Pause has had its Unpause.
    virtual HRESULT Unpause() = 0;
    virtual HRESULT Pause() = 0;
    // One step at once, paused or not, whatever the divisor.
    virtual HRESULT StepForward() = 0;
    virtual HRESULT StepBackward() = 0;
    // 0xFFFF while paused, else 0.
    virtual HRESULT IsPaused(WORD *paused) = 0;
    // The sequence's own periodic source, one reference.
    virtual HRESULT GetDefaultStepSource(IStepSource **out) = 0;
    virtual bool GetLoop() = 0;
    virtual void SetLoop(bool loop) = 0;
    // The sequence's properties window for the show (its show document) over the parent.
    virtual HRESULT ShowView(HWND parent, IUnknown *show) = 0;
    // A step from a step source: honours the pause and the divisor.
    virtual HRESULT Step() = 0;
    // Inserts a new step with the name, times and look at the index (-1 appends) as the undoable
    // "Add Sequence Step"; the container's result.
    virtual HRESULT AddStep(LONG index, const ORX::String &name, DWORD first, DWORD up, DWORD down,
                            ILightSource *source) = 0;
    // Appends a new step with no name and all times 0, not undoable.
    virtual HRESULT AppendStep(ILightSource *source) = 0;
};

struct ISequenceStep : IUnknown
{
    static constexpr IID iid = MakeGuid("{6E3F1C52-4B7A-4D0E-9C61-2A8F5D9B0E17}");
    // The step's look, no reference added.
    virtual ILightSource *GetLightSource() = 0;
    virtual HRESULT GetTiming(DWORD *first, DWORD *up, DWORD *down) = 0;
    virtual HRESULT GetName(ORX::String *out) = 0;
};
