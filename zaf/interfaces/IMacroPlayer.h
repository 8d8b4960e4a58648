#pragma once
// The macro recorder and player that the host provides. Modules reach the process-wide player (class id
// 0x80000015) and recorder (class id 0x80000022) through the object factory; a root document makes its own
// player through the player class (class id 0x80000025).

#include "zaf/interfaces/IMessageContainer.h"
#include "zaf/interfaces/IObjectFactory.h"

struct IMessageHandler;

// Decides how often a block of a macro plays.
struct IMacroBlockTerminationCondition : IUnknown
{
    static constexpr IID iid = MakeGuid("{FF9DFCC1-8D76-11D2-B7E1-008048C36FE8}");
    // flags 1: whether to start the block; flags 0: after a pass, whether to play it again.
    // play: non-zero to go on.
    virtual HRESULT ShouldPlay(DWORD flags, SHORT *play) = 0;
};

namespace MacroPlayFlag {
inline constexpr DWORD Interrupt = 0x1;      // stop what plays and play this at once
inline constexpr DWORD RefuseWhenBusy = 0x2; // E_FAIL while something plays
} // namespace MacroPlayFlag

struct IMacroPlayer : IUnknown
{
    static constexpr IID iid = MakeGuid("{30841F91-7F4D-11D2-B7D1-008048C36FE8}");
    // Plays now when idle; while busy see MacroPlayFlag (without flags the list is queued).
    virtual HRESULT Play(IMessageContainer *messages, DWORD flags) = 0;
    // Plays the list next, inside what plays, as often as the condition says (null: once).
    virtual HRESULT PlayBlock(IMessageContainer *messages, IMacroBlockTerminationCondition *condition) = 0;
    // -1 while a macro plays, else 0.
    virtual HRESULT IsPlaying(SHORT *playing) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT DetachTimer() = 0;
    virtual HRESULT WaitFor(IUnknown *condition) = 0;
    virtual HRESULT Wait(DWORD milliseconds, IAutoORXString *text) = 0;
    virtual HRESULT GetWaitProgress(double *percent) = 0;
    virtual HRESULT EndWait() = 0;
    virtual HRESULT LeaveBlock() = 0;
};

struct IMacroPlayerClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{4EF8A5E7-9D45-4972-B422-E97A5EB1D1D0}");
    // A new player whose messages go to the handler, with one reference.
    virtual HRESULT CreatePlayer(IMessageHandler *target, IMacroPlayer **out) = 0;
};

struct IMacroRecorder : IUnknown
{
    static constexpr IID iid = MakeGuid("{30841F90-7F4D-11D2-B7D1-008048C36FE8}");
    // E_FAIL while a recording runs.
    virtual HRESULT StartRecording(IMessageContainer *list) = 0;
    // E_FAIL when the block is not a message list.
    virtual HRESULT BeginBlock(IUnknown *block) = 0;
    virtual HRESULT EndBlock() = 0;
    // E_FAIL when no recording runs; else the recorded list with one reference.
    virtual HRESULT StopRecording(IMessageContainer **list) = 0;
    // -1 while recording, else 0.
    virtual HRESULT IsRecording(SHORT *recording) = 0;
    // The number of open blocks while recording; 0xFFFFFFFF while idle.
    virtual HRESULT GetBlockDepth(DWORD *depth) = 0;
};
