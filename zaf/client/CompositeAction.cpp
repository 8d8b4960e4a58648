/*
 * Plays a list of actions as one; Execute and Add only append, so the order of those calls is the
 * order DoIt repeats.
 */
#include "zaf/client/CompositeAction.h"

CompositeAction::CompositeAction(const ORX::String &name) : ComObjectMore(name), mSubActions(32) {}

CompositeAction::~CompositeAction() = default;

HRESULT CompositeAction::Execute(IAction *action)
{
    if (!action)
        return E_POINTER;
    SHORT flags = 0;
    action->Execute(&flags);
    mSubActions.Add(action);
    return S_OK;
}

HRESULT CompositeAction::Add(IAction *action)
{
    if (!action)
        return E_POINTER;
    mSubActions.Add(action);
    return S_OK;
}

bool CompositeAction::DoIt()
{
    SHORT flags = 0;
    for (DWORD i = 0; i < mSubActions.GetSize(); ++i)
        mSubActions[i]->Execute(&flags);
    return true;
}

void CompositeAction::UndoIt()
{
    SHORT flags = 0;
    // The index is unsigned, so it counts from the size down to 1 and uses i - 1: three actions
    // are undone as 2, 1, 0.
    for (DWORD i = mSubActions.GetSize(); i > 0; --i)
        mSubActions[i - 1]->Undo(&flags);
}
