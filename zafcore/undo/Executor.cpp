/*
 * Runs actions and keeps them in one array, with a position that splits the done from the undone.
 * Execute cuts the array there and appends, Undo steps back and Redo steps forward. While an
 * action runs, the busy flag makes CanUndo and CanRedo refuse, and with them Undo and Redo.
 */
#include "zafcore/undo/Executor.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/Diagnostics.h"

#include <algorithm>

Executor::Executor() = default;

Executor::~Executor() = default;

HRESULT Executor::Execute(IAction *action)
{
    if (!action)
        return S_OK;
    const COMPtr<IAction> held(action);
    if (mStartPending)
    {
        OnFirstExecute();
        mStartPending = false;
    }
    mBusy = true;
    ORX::String name;
    action->GetName(&name);
    WriteDiagnosticLine("Executing ", name.narrow());
    SHORT flags = 0;
    const HRESULT hr = action->Execute(&flags);
    mBusy = false;
    // An action that did nothing leaves the history alone, so the redo part survives.
    if (hr == S_FALSE)
        return S_FALSE;
    // With 5 actions and 2 undone the position is 3: the last 2 go, the new one lands at index 3
    // and the position becomes 4.
    if (mPosition < mHistory.GetSize())
        mHistory.RemoveRange(mPosition, mHistory.GetSize(), true);
    mHistory.Add(action);
    mPosition = mHistory.GetSize();
    OnForward(TRUE);
    if (flags)
        OnActionFlagged();
    return S_FALSE;
}

HRESULT Executor::Undo()
{
    if (CanUndo() != S_OK)
        return E_FAIL;
    mBusy = true;
    // From position 3 this undoes the action at index 2. The extra reference keeps the action
    // alive even if it clears the history while it runs.
    const COMPtr<IAction> action(mHistory[--mPosition]);
    SHORT flags = 0;
    action->Undo(&flags);
    mBusy = false;
    if (flags)
        OnActionFlagged();
    return S_OK;
}

HRESULT Executor::Redo()
{
    if (CanRedo() != S_OK)
        return E_FAIL;
    mBusy = true;
    const COMPtr<IAction> action(mHistory[mPosition]);
    SHORT flags = 0;
    action->Execute(&flags);
    mBusy = false;
    // The action may have changed the history while it ran; the position stays inside it.
    mPosition = std::min<DWORD>(mPosition + 1, mHistory.GetSize());
    OnForward(TRUE);
    if (flags)
        OnActionFlagged();
    return S_OK;
}

HRESULT Executor::CanUndo()
{
    return !mBusy && mPosition >= 1 ? S_OK : S_FALSE;
}

HRESULT Executor::CanRedo()
{
    return !mBusy && mPosition < mHistory.GetSize() ? S_OK : S_FALSE;
}

HRESULT Executor::Clear()
{
    mHistory.RemoveAll();
    mPosition = 0;
    return S_OK;
}

HRESULT Executor::GetUndoName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    name->clear();
    // This also guards the index below, since mPosition - 1 would wrap around at 0.
    if (CanUndo() != S_OK)
        return S_FALSE;
    mHistory[mPosition - 1]->GetName(name);
    return S_OK;
}

HRESULT Executor::GetRedoName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    name->clear();
    if (CanRedo() != S_OK)
        return S_FALSE;
    mHistory[mPosition]->GetName(name);
    return S_OK;
}

HRESULT Executor::SetStartPending(SHORT pending)
{
    mStartPending = pending != 0;
    return S_OK;
}
