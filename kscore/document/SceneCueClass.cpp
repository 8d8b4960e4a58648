/*
 * Makes a scene cue and passes its one reference to the caller, who finds null after E_FAIL.
 */
#include "kscore/document/SceneCueClass.h"

#include "kscore/document/SceneCue.h"

HRESULT SceneCueClass::CreateCue(IUnknown *document, ICue **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<SceneCue> cue = SceneCue::Create(document);
    if (!cue)
        return E_FAIL;
    *out = COMPtr<ICue>(static_cast<ICue *>(cue.get())).detach();
    return S_OK;
}
