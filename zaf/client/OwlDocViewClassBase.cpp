#include "zaf/client/OwlDocViewClassBase.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ZafIds.h"

OwlDocViewClassBase::OwlDocViewClassBase(const ORX::String &name, DWORD documentClassId, DWORD viewFlags)
    : mName(name), mDocumentClassId(documentClassId), mViewFlags(viewFlags)
{
    // The part takes and drops references on its outer object while it is made.
    ++mRefs;
    COMPtr<IGenericClassObject> parts;
    GetZAFClassObject(ZafClass::ViewClassPart, IGenericClassObject::iid, parts.putVoid());
    if (parts)
        parts->CreateInstance(static_cast<IViewClass *>(this), IID_IUnknown, mPart.putVoid());
    --mRefs;
}

OwlDocViewClassBase::~OwlDocViewClassBase()
{
    mPart.reset();
}

HRESULT OwlDocViewClassBase::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IZAFClassObject::iid || iid == IDocViewClass::iid ||
        iid == IViewClass::iid)
    {
        *out = static_cast<IViewClass *>(this);
        AddRef();
        return S_OK;
    }
    return mPart ? mPart->QueryInterface(iid, out) : E_NOINTERFACE;
}

ULONG OwlDocViewClassBase::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT OwlDocViewClassBase::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT OwlDocViewClassBase::GetClassName(ORX::String *name)
{
    return GetName(name);
}

HRESULT OwlDocViewClassBase::GetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    *name = mName;
    return S_OK;
}

HRESULT OwlDocViewClassBase::GetMenuInfo(HMODULE *module, ViewMenuInfo *)
{
    if (module)
        *module = nullptr;
    return E_NOTIMPL;
}

HRESULT OwlDocViewClassBase::GetFlags(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    *flags = mViewFlags;
    return S_OK;
}
