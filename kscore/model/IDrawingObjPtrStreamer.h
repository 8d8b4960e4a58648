#pragma once
// How a drawing stores the show object an item belongs to (a light's fixture): the show document writes
// a reference it can resolve again when the show is read. Drawings without one (symbols) store none.

#include "zaf/interfaces/IBinStream.h"

struct IDrawingObjPtrStreamer : IUnknown
{
    static constexpr IID iid = MakeGuid("{5C1E7A2B-8D34-4F6A-9B21-0E7D3C4A5F18}");
    // Writes the reference of the owner (null allowed).
    virtual HRESULT SaveItemRef(IBinOutStream *stream, IUnknown *owner) = 0;
    // Reads a reference back: the owner with a reference, or null for none. A failure stops the drawing's
    // read.
    virtual HRESULT LoadItemRef(IBinInStream *stream, IUnknown **owner) = 0;
};
