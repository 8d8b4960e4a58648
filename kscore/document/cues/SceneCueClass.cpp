/*
 * Makes scene cues in two ways, both through SceneCue::Create: empty ones for a show, and ones
 * filled from a stream. Either way the class object passes itself to the cue as its class.
 */
#include "kscore/document/cues/SceneCueClass.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/SceneCue.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"

#include <typeinfo>

SceneCueClass::SceneCueClass()
    : CueClassBase(ClassNameOf(typeid(SceneCue)), &SceneCueClass::SceneCueClassId, u"Scene Cue", u"Scene Cue",
                   GetClientModule(), kBitmapId)
{
}

ClassId SceneCueClass::SceneCueClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category fills the upper 16 bits and the index the lower: category 0x0012 gives
    // 0x00120000 or-ed with kClassIndex.
    return (static_cast<ClassId>(category) << 16) | kClassIndex;
}

// A cue needs a show's channel map and fader, which this call does not supply, so it refuses and
// clears the result.
HRESULT SceneCueClass::CreateInstance(IUnknown *, REFIID, void **out)
{
    if (out)
        *out = nullptr;
    return E_FAIL;
}

HRESULT SceneCueClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    COMPtr<IKestraneDocument> document;
    // Reads the document reference that SceneCue::Save wrote first; without it there is no show to
    // build the cue on.
    stream->ReadObjectVersion(IKestraneDocument::iid, document.putVoid());
    if (!document)
        return E_FAIL;
    COMPtr<SceneCue> cue = SceneCue::Create(this, document.get(), SceneCue::Origin::Stream);
    if (!cue)
        return E_FAIL;
    cue->Load(stream);
    *out = COMPtr<IPersistObject>(static_cast<IPersistObject *>(cue.get())).detach();
    return S_OK;
}

HRESULT SceneCueClass::CreateCue(IUnknown *document, ICue **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<SceneCue> cue = SceneCue::Create(this, document);
    if (!cue)
        return E_FAIL;
    *out = COMPtr<ICue>(static_cast<ICue *>(cue.get())).detach();
    return S_OK;
}
