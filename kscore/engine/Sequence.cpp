#include "kscore/engine/Sequence.h"

#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/naming/ReNameAction.h"

Sequence::Sequence(IChannelMap *map, const ORX::String &name) : mName(name)
{
    SetChannelMap(map);
}

HRESULT Sequence::QueryMore(REFIID iid, void **out)
{
    if (iid == INameableObject::iid)
        return HandOut(static_cast<INameableObject *>(&mNameFace), out);
    return E_NOINTERFACE;
}

HRESULT Sequence::NameFace::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    mSequence.SetName(*name);
    return S_OK;
}

IAction *Sequence::NameFace::MakeRenameAction(IAutoORXString *newName)
{
    return newName ? new ReNameAction(this, *newName) : nullptr;
}

Sequence *CreateSequence(IChannelMap *map, const ORX::String &name)
{
    return new Sequence(map, name);
}

HRESULT Sequence::ShowView(HWND parent, DWORD value)
{
    return OpenSequenceProperties(parent, static_cast<ISequence *>(this), value);
}
