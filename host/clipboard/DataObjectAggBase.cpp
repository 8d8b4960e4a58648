#include "host/clipboard/DataObjectAggBase.h"

#include "host/clipboard/IEnumDirectImp.h"

DataObjectAggBase::DataObjectAggBase(IUnknown *outer, ServerLock &lock) : PolyObject(outer), mLock(lock)
{
    mLock.Lock();
}

DataObjectAggBase::~DataObjectAggBase()
{
    mLock.Unlock(false);
}

IUnknown *DataObjectAggBase::FindInterface(REFIID iid)
{
    if (iid == IDataObject::iid || iid == IZAFDataObjectInner::iid)
        return static_cast<IZAFDataObjectInner *>(this);
    return nullptr;
}

HRESULT DataObjectAggBase::GetData(FORMATETC *, STGMEDIUM *)
{
    return DV_E_FORMATETC;
}

HRESULT DataObjectAggBase::GetDataHere(FORMATETC *, STGMEDIUM *)
{
    return E_NOTIMPL;
}

HRESULT DataObjectAggBase::QueryGetData(FORMATETC *)
{
    return E_NOTIMPL;
}

HRESULT DataObjectAggBase::GetCanonicalFormatEtc(FORMATETC *, FORMATETC *)
{
    return E_NOTIMPL;
}

HRESULT DataObjectAggBase::SetData(FORMATETC *, STGMEDIUM *, BOOL)
{
    return E_NOTIMPL;
}

HRESULT DataObjectAggBase::EnumFormatEtc(DWORD direction, IEnumFORMATETC **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (direction == DATADIR_SET)
        return E_FAIL;
    return IEnumDirectImp<tagFORMATETC, IEnumFORMATETC>::Create(mFormats.Begin(), mFormats.End(), out);
}

HRESULT DataObjectAggBase::DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *)
{
    return E_NOTIMPL;
}

HRESULT DataObjectAggBase::DUnadvise(DWORD)
{
    return E_NOTIMPL;
}

HRESULT DataObjectAggBase::EnumDAdvise(IEnumSTATDATA **)
{
    return E_NOTIMPL;
}

HRESULT DataObjectAggBase::AddFormat(FORMATETC *format)
{
    if (!format)
        return E_POINTER;
    if (format->ptd)
        return E_INVALIDARG;
    mFormats.Add(*format);
    return S_OK;
}
