#pragma once
// An action made of the actions executed through it: it is an executor that runs each action at
// once and keeps it, and as an action it does its sub-actions in order and undoes them in reverse.

#include "zaf/client/ActionBase.h"
#include "zaf/client/InterfaceArray.h"

// Answers IUnknown, IExecutor and IAction.
class CompositeAction : public ComObjectMore<ActionBase, IExecutor>
{
public:
    explicit CompositeAction(const ORX::String &name);

    // Runs the action and keeps it with a reference, whatever it answered; E_POINTER for none.
    HRESULT Execute(IAction *action) override;
    using ActionBase::Execute;
    // Keeps an action that has been done already, with a reference, without running it; E_POINTER for none.
    HRESULT Add(IAction *action);

    DWORD SubActionCount() const { return mSubActions.GetSize(); }

protected:
    ~CompositeAction() override;
    // Executes every sub-action, first to last; true.
    bool DoIt() override;
    // Undoes every sub-action, last to first.
    void UndoIt() override;

private:
    InterfaceArray<IAction> mSubActions;
};
