#include "kscore/document/ContainerStreams.h"

#include "platform/com/COMPtr.h"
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
    container->Clear();
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(container);
    if (!form)
        return E_NOINTERFACE;
    const HRESULT loaded = form->Load(stream);
    return FAILED(loaded) ? loaded : stream->GetStatus();
}
