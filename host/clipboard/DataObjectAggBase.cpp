/*
 * Stores the formats a client adds with AddFormat and lists them through EnumFormatEtc, while
 * holding a server lock from construction to destruction.
 */
#include "host/clipboard/DataObjectAggBase.h"

#include "platform/com/ComEnum.h"

DataObjectAggBase::DataObjectAggBase(IUnknown *outer, ServerLock &lock) : ComAggregate(outer), mLock(lock)
{
    mLock.Lock();
}

DataObjectAggBase::~DataObjectAggBase()
{
    mLock.Unlock(false);
}

HRESULT DataObjectAggBase::GetData(FORMATETC *, STGMEDIUM *)
{
    // No data is rendered here, so whatever format is asked for is answered as unsupported.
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
    // DATADIR_SET asks which formats SetData accepts, and it accepts none.
    if (direction == DATADIR_SET)
        return E_FAIL;
    // The formats as they are now: the enumerator may outlive the part, and it cannot be cloned.
    using FormatEnum = ComEnumOver<IEnumFORMATETC, ComEnumSnapshotNoClone<tagFORMATETC>>;
    // Formats added after this call do not show up in the enumerator handed out.
    return FormatEnum::Create(std::vector<tagFORMATETC>(mFormats.Begin(), mFormats.End()), out);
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
    // The record is copied, so the caller may reuse its own. Nothing here looks for duplicates.
    mFormats.Add(*format);
    return S_OK;
}
