#pragma once
// The engine's command lines and the undo history its actions run through. A line ("Go", "Q12 Go",
// "1/10*50") runs on the GUI thread; other threads post it to a bounded queue, from which the GUI thread's
// event loop runs it. Every action the engine makes (a line's, the mimic face's) runs through the show's
// executor, its undo history; the cue words reach the show's cue list through the ICueCommands face the
// show hands over, as the cue list lives above the engine.

#include "kscore/engine/ICueCommands.h"
#include "kscore/engine/Mimic.h"
#include "kscore/engine/TextCommands.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"

class EngineCommands
{
public:
    // The command line on the map's channels and the mimic's levels, recording into the history (none:
    // lines are not recorded).
    EngineCommands(IChannelMap *map, Mimic &mimic, IContainer *history);
    EngineCommands(const EngineCommands &) = delete;
    EngineCommands &operator=(const EngineCommands &) = delete;

    // The show's undo history, kept with a reference (null until the show sets it): every action the
    // engine makes runs through it. Without one an action runs once and cannot be undone.
    void SetExecutor(IExecutor *executor) { mExecutor = COMPtr<IExecutor>(executor); }
    IExecutor *GetExecutor() const { return mExecutor.get(); }
    // The cue list the cue words drive, kept with a reference; without one "Go", "Hold", "Back" and
    // "Q<n> Go" do nothing.
    void SetCueCommands(ICueCommands *cues) { mText.SetCueCommands(cues); }
    // Runs an action through the executor and answers its result; S_FALSE for no action.
    HRESULT ExecuteAction(IAction *action);

    // The line runs at once on the GUI thread (see TextCommands::ExecuteCommand); E_POINTER for no line.
    HRESULT ExecuteCommand(IAutoORXString *line, BYTE record);
    // Any thread: queues the line; E_FAIL when the queue refused it.
    HRESULT PostCommand(IAutoORXString *line, BYTE record);
    // The lines run with record set, oldest first; borrowed.
    IContainer *GetCommandHistory() const { return mHistory; }
    // The interpreter, for its error texts and its count of dropped posted lines.
    TextCommands &Text() { return mText; }

    // The show shuts down: waiting lines never run, later ones are refused, the executor and the cue list
    // are let go.
    void Close();

private:
    IContainer *mHistory;
    COMPtr<IExecutor> mExecutor;
    // Last: posted lines still waiting are dropped before the executor they would use goes.
    TextCommands mText;
};
