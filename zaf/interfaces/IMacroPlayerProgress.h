#pragma once
// What the macro player shows while a macro plays for longer than its first time slice or waits:
// the player's progress display, and the objects that a condition wait waits on.

#include "platform/OrxString.h"

struct IMacroPlayerProgress : IUnknown
{
    static constexpr IID iid = MakeGuid("{F0E33C91-036B-11D3-B866-008048C36FE8}");
    // A step is about to be sent.
    virtual HRESULT StepBegins() = 0;
    // The player stopped: the display closes.
    virtual HRESULT CloseProgress() = 0;
    // A wait begins: shows the text; timed (non-zero) waits also show a gauge of the wait's progress.
    virtual HRESULT ShowWait(SHORT timed, IAutoORXString *text) = 0;
    // The wait is over: back to the playing text, no gauge.
    virtual HRESULT EndWaitDisplay() = 0;
};

// Flag of IMacroWaitCondition::GetWaitFlags: the player asks IsStillWaiting on every tick; without it
// the player's timer stops and the condition ends the wait itself (IMacroPlayer::EndWait).
inline constexpr DWORD kMacroWaitPolled = 0x1;

// An object that a macro waits on (IMacroPlayer::WaitFor).
struct IMacroWaitCondition : IUnknown
{
    static constexpr IID iid = MakeGuid("{6D0B5C0E-3F1A-4E8B-9C61-2A7F4D9E8B13}");
    virtual HRESULT GetWaitFlags(DWORD *flags) = 0;
    virtual HRESULT GetWaitText(IAutoORXString *text) = 0;
    // The wait is over (ended or cancelled).
    virtual HRESULT CancelWait() = 0;
    // Non-zero while the wait must go on.
    virtual LONG IsStillWaiting() = 0;
};
