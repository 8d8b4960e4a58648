/*
 * Wraps a subclass's work in the calls of an action: Execute and Undo run it first and then fill
 * the optional flags whatever came of it, while the two getters refuse a null out pointer.
 */
#include "zaf/client/ActionBase.h"

ActionBase::ActionBase(const ORX::String &name) : mName(name) {}

ActionBase::~ActionBase() = default;

HRESULT ActionBase::Execute(SHORT *flags)
{
    const bool done = DoIt();
    if (flags)
        *flags = kAllChanges;
    return done ? S_OK : S_FALSE;
}

HRESULT ActionBase::Undo(SHORT *flags)
{
    UndoIt();
    if (flags)
        *flags = kAllChanges;
    return S_FALSE;
}

HRESULT ActionBase::GetName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = mName;
    return S_OK;
}

HRESULT ActionBase::GetSubAction(IAction **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_OK;
}
