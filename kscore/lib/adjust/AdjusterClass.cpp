#include "kscore/lib/adjust/AdjusterClass.h"

AdjusterClassBase::AdjusterClassBase(const ORX::String &key, DWORD classId) : mKey(key), mClassId(classId)
{
    SetDiagnosticName("AdjusterClass");
}

AdjusterClassBase::~AdjusterClassBase() = default;

HRESULT AdjusterClassBase::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IAdjusterClass::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IAdjusterClass *>(this);
    AddRef();
    return S_OK;
}

ULONG AdjusterClassBase::AddRef()
{
    return ++mRefs;
}

ULONG AdjusterClassBase::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT AdjusterClassBase::GetKey(ORX::String *key)
{
    if (!key)
        return E_POINTER;
    *key = mKey;
    return S_OK;
}

HRESULT AdjusterClassBase::GetClassId(DWORD *classId)
{
    if (!classId)
        return E_POINTER;
    *classId = mClassId;
    return S_OK;
}
