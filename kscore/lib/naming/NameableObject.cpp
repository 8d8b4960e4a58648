#include "kscore/lib/naming/NameableObject.h"

#include "kscore/lib/naming/ReNameAction.h"

HRESULT NameableObject::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    mName = *name;
    return S_OK;
}

IAction *NameableObject::MakeRenameAction(IAutoORXString *newName)
{
    return new ReNameAction(this, newName);
}
