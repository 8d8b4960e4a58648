/*
 * Keeps an object's name in its text adjuster: SetName writes there, and GetName and Name read
 * from there.
 */
#include "kscore/lib/naming/AdjusterNamedObject.h"

#include "kscore/lib/naming/ReNameAction.h"

AdjusterNamedObject::AdjusterNamedObject(DWORD adjusterId, DWORD messageId, const ORX::String &name)
    : mNameAdjuster(Adjuster::SiteLifetime, adjusterId, messageId)
{
    mNameAdjuster.SetName("Name");
    mNameAdjuster.AssignSilently(name);
}

HRESULT AdjusterNamedObject::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    mNameAdjuster.SetText(*name, true);
    return S_OK;
}

IAutoORXString *AdjusterNamedObject::GetName()
{
    // The caller receives a writable pointer, so it is lent a copy; writing through it does not
    // rename the object.
    mLentName = mNameAdjuster.Value();
    return &mLentName;
}

IAction *AdjusterNamedObject::MakeRenameAction(IAutoORXString *newName)
{
    return new ReNameAction(this, newName);
}
