#include "tests/kscore/model/ModelTestSupport.h"

HRESULT Do(IAction *action)
{
    SHORT flags = 0;
    return action->Execute(&flags);
}

void Undo(IAction *action)
{
    SHORT flags = 0;
    action->Undo(&flags);
}
