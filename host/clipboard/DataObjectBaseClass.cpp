/*
 * Makes data-object parts for clients to aggregate and manages the object on the clipboard:
 * SetClipboard keeps it, and ReleaseClipboard decides what becomes of it.
 */
#include "host/clipboard/DataObjectBaseClass.h"

#include "host/clipboard/DataObjectAggBase.h"
#include "platform/owl/OleClipboard.h"
#include "zaf/interfaces/ZafIds.h"

#include <new>

DataObjectBaseClass::DataObjectBaseClass()
    : ZAFClassObjectBase(ZafClass::ClipboardDataObject, ORX::String("DataObjectBase"))
{
}

HRESULT DataObjectBaseClass::CreateDataObject(IUnknown *outer, IUnknown **inner)
{
    if (!inner)
        return E_POINTER;
    *inner = nullptr;
    if (!outer)
        return E_FAIL;
    // The new part carries no reference yet; the AddRef below takes the one the caller owns.
    auto *part = new (std::nothrow) DataObjectAggBase(outer);
    if (!part)
        return E_OUTOFMEMORY;
    *inner = part->InnerUnknown();
    (*inner)->AddRef();
    return S_OK;
}

HRESULT DataObjectBaseClass::SetClipboard(IDataObject *dataObject)
{
    mKept = COMPtr<IDataObject>(dataObject);
    return OleSetClipboard(dataObject);
}

HRESULT DataObjectBaseClass::ReleaseClipboard()
{
    if (!mKept)
        return S_OK;
    // Something else is on the clipboard by now, so it is left alone and only the kept reference
    // goes.
    if (OleIsCurrentClipboard(mKept.get()) != S_OK)
    {
        mKept.reset();
        return S_OK;
    }
    const COMPtr<IZAFDataObjectFlush> flushing = QueryAs<IZAFDataObjectFlush>(mKept.get());
    if (!flushing)
        return S_OK;
    WORD flush = 0;
    flushing->GetFlushOnRelease(&flush);
    // Flushing leaves the data available after its object is gone; the other branch empties the
    // clipboard.
    if (flush)
        OleFlushClipboard();
    else
        OleSetClipboard(nullptr);
    mKept.reset();
    return S_OK;
}

IZAFDataObjectClass *CreateDataObjectClass()
{
    return new (std::nothrow) DataObjectBaseClass;
}
