/*
 * Keeps an object's name and stores it behind a version number; SaveName and LoadName must handle
 * the two values in the same order.
 */
#include "kscore/lib/naming/NameableObject.h"

#include "kscore/lib/naming/ReNameAction.h"
#include "kscore/lib/naming/StreamShorthands.h"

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

HRESULT NameableObject::SaveName(IBinOutStream *stream) const
{
    // A failed version write ends the save before the name goes out.
    const HRESULT written = WriteUInt32(stream, kVersion);
    if (FAILED(written))
        return written;
    return WriteString(stream, mName);
}

void NameableObject::LoadName(const BinInStreamReader &reader)
{
    ReadVersion(reader, kVersion);
    mName = reader.ReadString();
}
