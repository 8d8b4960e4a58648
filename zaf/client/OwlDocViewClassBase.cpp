/*
 * Builds a view class around an aggregated framework part: the constructor creates the part with
 * this object as its outer, and interface requests the base does not answer are forwarded to it.
 */
#include "zaf/client/OwlDocViewClassBase.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ZafIds.h"

OwlDocViewClassBase::OwlDocViewClassBase(const ORX::String &name, DWORD documentClassId, DWORD viewFlags)
    : mName(name), mDocumentClassId(documentClassId), mViewFlags(viewFlags)
{
    // The part takes and drops references on its outer object while it is made.
    HoldCount();
    COMPtr<IGenericClassObject> parts;
    GetZAFClassObject(ZafClass::ViewClassPart, IGenericClassObject::iid, parts.putVoid());
    // Without a factory or a part, mPart stays null and construction still completes; the base's
    // own faces keep working.
    if (parts)
        parts->CreateInstance(static_cast<IViewClass *>(this), IID_IUnknown, mPart.putVoid());
    DropHold();
}

OwlDocViewClassBase::~OwlDocViewClassBase()
{
    mPart.reset();
}

HRESULT OwlDocViewClassBase::QueryMore(REFIID iid, void **out)
{
    // mPart is the part's inner IUnknown, so the query is answered by the part itself instead of
    // being delegated back to this outer object.
    return mPart ? mPart->QueryInterface(iid, out) : E_NOINTERFACE;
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
