/*
 * Answers interface queries for the undo history and deletes it when its last reference goes.
 */
#include "zafcore/undo/ZAFExecutor.h"

#include "platform/com/ComPart.h"

HRESULT ZAFExecutor::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IUndoHistory::iid)
        return E_NOINTERFACE;
    return HandOut(static_cast<IUndoHistory *>(this), out);
}

ULONG ZAFExecutor::Release()
{
    // The count is copied because mRefs no longer exists after the delete.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}
