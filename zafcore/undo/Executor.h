#pragma once
// The undo history of a document: it runs actions, records those that did something, and undoes and
// redoes them. Actions before the position can be undone, those from it on redone; a new action cuts
// the redo part off. The class that embeds an Executor supplies QueryInterface, AddRef, Release and
// the three hooks.
//
// Every Execute writes the line "Executing <name>" to the boot log; Undo and Redo write nothing.

#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IAction.h"

class Executor : public IUndoHistory
{
public:
    Executor(const Executor &) = delete;
    Executor &operator=(const Executor &) = delete;

    // S_OK for a null action; else S_FALSE whether the action was recorded or did nothing (it answered
    // S_FALSE).
    HRESULT Execute(IAction *action) override;
    // E_FAIL while an action runs or when nothing can be undone (redone); else S_OK.
    HRESULT Undo() override;
    HRESULT Redo() override;
    // S_OK when possible, else S_FALSE.
    HRESULT CanUndo() override;
    HRESULT CanRedo() override;
    // Lets every action go.
    HRESULT Clear() override;
    // The name of the action Undo (Redo) would take, S_OK; an empty name and S_FALSE when there is none.
    HRESULT GetUndoName(ORX::String *name) override;
    HRESULT GetRedoName(ORX::String *name) override;
    // The next Execute calls OnFirstExecute first when pending is non-zero.
    HRESULT SetStartPending(SHORT pending) override;

protected:
    Executor();
    virtual ~Executor();

    // After an Execute, Undo or Redo whose action set its flags.
    virtual void OnActionFlagged() = 0;
    // Before the first Execute after construction or SetStartPending(1).
    virtual void OnFirstExecute() = 0;
    // With true after every recorded Execute and every Redo.
    virtual void OnForward(SHORT forward) = 0;

private:
    InterfaceArray<IAction> mHistory{64};
    // The number of actions done: 0 <= mPosition <= the history's length.
    DWORD mPosition = 0;
    // Set while an action runs under Undo, Redo or Execute.
    bool mBusy = false;
    bool mStartPending = true;
};
