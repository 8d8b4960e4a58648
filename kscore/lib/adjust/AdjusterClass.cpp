/*
 * Keeps the key and the class id under which the factory files an adjuster class and hands out
 * copies, answering a null out pointer with E_POINTER.
 */
#include "kscore/lib/adjust/AdjusterClass.h"

AdjusterClassBase::AdjusterClassBase(const ORX::String &key, DWORD classId) : mKey(key), mClassId(classId)
{
    SetDiagnosticName("AdjusterClass");
}

AdjusterClassBase::~AdjusterClassBase() = default;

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
