/*
 * Activates a pressed tool in its view, and runs an action through an executor or directly,
 * answering E_POINTER for a null action.
 */
#include "kscore/plan/MouseTool.h"

#include "kscore/plan/DrawingView.h"
#include "platform/com/COMPtr.h"

void MouseTool::Activate(DrawingView *view)
{
    if (view)
        view->SetActiveTool(this);
}

HRESULT RunAction(IExecutor *executor, IAction *action)
{
    if (!action)
        return E_POINTER;
    COMPtr<IAction> held(action);
    if (executor)
        return executor->Execute(action);
    SHORT flags = 0;
    return action->Execute(&flags);
}
