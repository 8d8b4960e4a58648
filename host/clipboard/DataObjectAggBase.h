#pragma once
// The data-object part that a client aggregates into its own clipboard data object. It keeps the
// formats the client offers and hands out enumerators over them; rendering the data is the client's
// business, so every other IDataObject operation refuses.

#include "host/app/ExternalConnection.h"
#include "platform/com/PolyObject.h"
#include "zaf/client/CArrayCtor.h"
#include "zaf/interfaces/IZAFDataObject.h"

class DataObjectAggBase final : public ComAggregate<IZAFDataObjectInner, Also<IDataObject>>
{
public:
    // Aggregated in the outer (controlling) object, which must be given. Like the program's other
    // served objects, the part holds the process's server lock while it lives.
    explicit DataObjectAggBase(IUnknown *outer, ServerLock &lock = ServerLock::Get());

    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override;
    HRESULT GetDataHere(FORMATETC *format, STGMEDIUM *medium) override;
    HRESULT QueryGetData(FORMATETC *format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC *format, FORMATETC *canonical) override;
    HRESULT SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) override;
    // An enumerator over the formats added so far; E_FAIL and null for DATADIR_SET.
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) override;
    HRESULT DAdvise(FORMATETC *format, DWORD flags, IAdviseSink *sink, DWORD *connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA **out) override;

    // Formats for a target device are refused (E_INVALIDARG): data here is rendered for no device,
    // and a kept device pointer would outlive the caller's record.
    HRESULT AddFormat(FORMATETC *format) override;

private:
    ~DataObjectAggBase() override;

    ServerLock &mLock;
    CArrayCtor<tagFORMATETC> mFormats{0, 8};
};
