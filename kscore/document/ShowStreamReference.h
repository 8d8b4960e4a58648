#pragma once
// The show document's persistence face: it does not store the show (the show file does), but names the
// show to the streams of its objects. A cue writes the show it belongs to as this face's key, and a reader
// finds the show under that key among the objects its reading context knows.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IBinStream.h"

class ShowStreamReference final : public ComPart<IPersistObject2>
{
public:
    // The key under which streams know the show document.
    static constexpr DWORD kShowDocumentKey = 0x80000000;

    explicit ShowStreamReference(IUnknown *controller) : ComPart(controller) {}

    // E_NOTIMPL: the show is stored by its file, not through this face.
    HRESULT Load(IBinInStream *) override { return E_NOTIMPL; }
    HRESULT Save(IBinOutStream *) override { return E_NOTIMPL; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    // The show document's key.
    HRESULT GetVersion(DWORD *key) override;
};
