/*
 * Answers what a cue type is called and how it looks from values fixed at construction, except the
 * class id, which comes from calling the stored function at each request. Every getter refuses a
 * null pointer before it writes.
 */
#include "kscore/document/cues/CueClassBase.h"

CueClassBase::CueClassBase(ORX::String className, IdGetter classId, ORX::String typeName,
                           ORX::String description, HMODULE module, int bitmapId)
    : mClassName(std::move(className)), mClassId(classId), mTypeName(std::move(typeName)),
      mDescription(std::move(description)), mModule(module), mBitmapId(bitmapId)
{
}

HRESULT CueClassBase::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = mClassId();
    return S_OK;
}

HRESULT CueClassBase::GetCategory(const GUID **category)
{
    // The caller gets the address of a static constant, so there is nothing to free.
    if (!category)
        return E_POINTER;
    *category = &ICueClass::kCategory;
    return S_OK;
}

HRESULT CueClassBase::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = mClassName;
    return S_OK;
}

HRESULT CueClassBase::GetTypeName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mTypeName;
    return S_OK;
}

HRESULT CueClassBase::GetDescription(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mDescription;
    return S_OK;
}

HRESULT CueClassBase::LoadBitmap(HBITMAP *out)
{
    if (!out)
        return E_POINTER;
    *out = LoadBitmapW(mModule, ResourceName(mBitmapId));
    // The handle is written before the test, so a failed load leaves null with the caller.
    return *out ? S_OK : E_FAIL;
}
