#pragma once
// The host's class object for clipboard data (class 0x8000001A, "DataObjectBase"): it makes the
// data-object parts that clients aggregate, puts a client's data object on the clipboard and keeps
// it, and at the end lets it go, flushed onto the clipboard or with the clipboard emptied.

#include "platform/com/COMPtr.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IZAFDataObject.h"

class DataObjectBaseClass final : public ZAFClassObjectBase<IZAFDataObjectClass>
{
public:
    DataObjectBaseClass();

    // E_FAIL without an outer object: the part exists only aggregated.
    HRESULT CreateDataObject(IUnknown *outer, IUnknown **inner) override;
    // Keeps the data object whether or not the clipboard took it, and answers the clipboard's result.
    HRESULT SetClipboard(IDataObject *dataObject) override;
    HRESULT ReleaseClipboard() override;

private:
    ~DataObjectBaseClass() override = default;

    COMPtr<IDataObject> mKept;
};

// The class object as the host registers it at start-up: no reference taken yet.
IZAFDataObjectClass *CreateDataObjectClass();
