#pragma once
// The clipboard data-object class of the host and the faces of its data objects.

#include "platform/DataObject.h"
#include "zaf/interfaces/IObjectFactory.h"

// The part that a client aggregates into its own data object: it collects the formats the client
// offers and enumerates them; it renders nothing itself (GetData answers DV_E_FORMATETC).
struct IZAFDataObjectInner : IDataObject
{
    static constexpr IID iid = MakeGuid("{F27DD52C-F5CD-401B-A473-CFF7EF1BE675}");
    // Appends a copy of the record to the offered formats.
    virtual HRESULT AddFormat(FORMATETC *format) = 0;
};

// Answered by a client's data object that decides what happens to its data when the data-object
// class lets it go while it is still on the clipboard.
struct IZAFDataObjectFlush : IDataObject
{
    static constexpr IID iid = MakeGuid("{FBECC59A-4468-4E9F-9D88-088873BFCBBE}");
    // Non-zero: the data is rendered onto the clipboard and stays; zero: the clipboard is emptied.
    virtual HRESULT GetFlushOnRelease(WORD *flush) = 0;
};

struct IZAFDataObjectClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{9226E11A-CFF0-4423-9DAA-0DD4561A8066}");
    // A new data-object part aggregated in the outer object (required); its inner IUnknown.
    virtual HRESULT CreateDataObject(IUnknown *outer, IUnknown **inner) = 0;
    // Puts the data object on the clipboard and keeps it; null empties the clipboard.
    virtual HRESULT SetClipboard(IDataObject *dataObject) = 0;
    // Lets the kept data object go: flushed onto the clipboard or the clipboard emptied, as the
    // object's IZAFDataObjectFlush says.
    virtual HRESULT ReleaseClipboard() = 0;
};
