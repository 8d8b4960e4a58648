/*
 * Saves and loads objects through their IPersistObject face, on the caller's stream or, for
 * StoredForm, on a temporary one in memory. Each operation checks the object's own result first
 * and then the stream's status, so a stream error that the object did not report still counts as a
 * failure.
 */
#include "kscore/document/ContainerStreams.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/interfaces/IPersistObject.h"

HRESULT WriteContainer(IContainer *container, IBinOutStream *stream)
{
    if (!container || !stream)
        return E_POINTER;
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(container);
    if (!form)
        return E_NOINTERFACE;
    const HRESULT saved = form->Save(stream);
    return FAILED(saved) ? saved : stream->GetStatus();
}

HRESULT ReadContainer(IContainer *container, IBinInStream *stream)
{
    if (!container || !stream)
        return E_POINTER;
    // Comes before the query, so a container without the persist face is emptied too.
    container->Clear();
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(container);
    if (!form)
        return E_NOINTERFACE;
    const HRESULT loaded = form->Load(stream);
    return FAILED(loaded) ? loaded : stream->GetStatus();
}

std::vector<char> StoredForm(IUnknown *object)
{
    COMPtr<IPersistObject> persisted = QueryAs<IPersistObject>(object);
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    COMPtr<IBinOutStream> stream;
    // The tests run left to right and stop at the first failure, so each pointer is checked before
    // it is used.
    if (!persisted || !streams || FAILED(streams->CreateMemory(256, stream.put())) || !stream ||
        FAILED(persisted->Save(stream.get())) || FAILED(stream->GetStatus()))
        return {};
    COMPtr<IBinStreamBuffer> buffer = QueryAs<IBinStreamBuffer>(stream.get());
    char *data = nullptr;
    DWORD length = 0;
    if (!buffer || FAILED(buffer->GetBuffer(&data, &length)) || !data)
        return {};
    // Copied out because the stream is released on return. A length of 0 gives the same empty
    // result as a failure.
    return std::vector<char>(data, data + length);
}
