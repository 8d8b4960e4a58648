/*
 * Makes media cues, either new for a show or from a show's stream, and refuses to make one without
 * going through either. Both ways clear the output first and set it at the end, so a failure there
 * leaves it null.
 */
#include "trovix/TrovixClass.h"

#include "kscore/document/IKestraneDocument.h"
#include "trovix/Trovix.h"
#include "trovix/TrovixIds.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/ClientLibrary.h"

#include <typeinfo>

TrovixClass::TrovixClass()
    : CueClassBase(ClassNameOf(typeid(Trovix)), &TrovixCueClassId, u"Trovix", u"Media Cue", GetClientModule(),
                   0)
{
}

HRESULT TrovixClass::CreateInstance(IUnknown *, REFIID, void **out)
{
    if (out)
        *out = nullptr;
    return E_FAIL;
}

HRESULT TrovixClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    COMPtr<IKestraneDocument> document;
    // The reference has to be read before the cue, in the order Trovix::Save writes it. Success is
    // judged by the pointer, not by the call's result.
    stream->ReadObjectVersion(IKestraneDocument::iid, document.putVoid());
    if (!document)
        return E_FAIL;
    COMPtr<Trovix> cue = Trovix::Create(this, document.get(), Trovix::Origin::Stream);
    if (!cue)
        return E_OUTOFMEMORY;
    cue->Load(stream);
    *out = COMPtr<IPersistObject>(static_cast<IPersistObject *>(cue.get())).detach();
    return S_OK;
}

HRESULT TrovixClass::CreateCue(IUnknown *document, ICue **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<Trovix> cue = Trovix::Create(this, document);
    if (!cue)
        return E_OUTOFMEMORY;
    *out = COMPtr<ICue>(static_cast<ICue *>(cue.get())).detach();
    return S_OK;
}
