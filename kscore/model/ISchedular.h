#pragma once
// Actions run later on the engine thread, on the scheduler's own clock: the milliseconds that the engine
// pass feeds it. The channel map hands the show's one scheduler out. Slots in the order below after
// IUnknown's.

#include "platform/Guid.h"
#include "platform/Unknown.h"

struct ISchedular;

struct IScheduledAction : IUnknown
{
    static constexpr IID iid = MakeGuid("{AC2ECC88-52A5-44F2-8232-BB9BDF6B7C85}");
    // The action is finished.
    static constexpr DWORD kFinished = 0xFFFFFFFF;
    // Runs on the engine thread under the scheduler's lock. Writes into next the delay in ms after which
    // it wants to run again, or kFinished. It may schedule; it must not cancel its own entry, and work for
    // the GUI thread is handed to that thread.
    virtual HRESULT Execute(ISchedular *scheduler, DWORD *next) = 0;
};

struct ISchedular : IUnknown
{
    static constexpr IID iid = MakeGuid("{3B796DF6-FBE7-49C8-82E1-40FA468A73A5}");
    // Moves the clock on by the elapsed ms and runs at most one action that has fallen due.
    virtual HRESULT Tick(DWORD elapsedMs) = 0;
    // Runs the action (a reference is kept) once the clock has passed now + delay; entries due together
    // run in the order they were scheduled. E_FAIL once closed.
    virtual HRESULT Schedule(IScheduledAction *action, DWORD delayMs) = 0;
    // Removes the first entry of the action, if any.
    virtual HRESULT Cancel(IScheduledAction *action) = 0;
    // Drops every entry and refuses every later Schedule.
    virtual HRESULT Close() = 0;
    // The ms left until the first entry of the action falls due (0 once it is due); S_FALSE and 0 when the
    // action has no entry. With Cancel and a later Schedule of what is left, an owner suspends an entry.
    virtual HRESULT GetDelayLeft(IScheduledAction *action, DWORD *leftMs) = 0;
};
