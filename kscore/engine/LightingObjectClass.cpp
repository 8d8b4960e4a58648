/*
 * Recreates scenes and sequence steps from a show stream. CreateFromStream finds the channel map
 * through the stream's reading context, has the stored make function build an empty object on it,
 * and lets that object load itself. The two static makers pair each class id with its make
 * function.
 */
#include "kscore/engine/LightingObjectClass.h"

#include "kscore/engine/Scene.h"
#include "kscore/engine/SequenceStep.h"
#include "kscore/model/ChannelMap.h"
#include "zaf/client/BinInStreamReader.h"

namespace {

// The new object's persistence face with one reference.
template <class T> IPersistObject *Persisted(T *made)
{
    // The COMPtr takes the reference and detach hands it to the caller, who must adopt it.
    return COMPtr<IPersistObject>(static_cast<IPersistObject *>(made)).detach();
}

IPersistObject *MakeScene(IChannelMap *map)
{
    // A scene cannot exist without a channel map, whereas a sequence step ignores it.
    return map ? Persisted(CreateScene(map)) : nullptr;
}

IPersistObject *MakeSequenceStep(IChannelMap *)
{
    return Persisted(new SequenceStep());
}

} // namespace

LightingObjectClass::LightingObjectClass(ClassId id, const ORX::String &className, Make make)
    : ZAFClassObjectBase<IPersistClassObject>(id, className), mMake(make)
{
}

LightingObjectClass *LightingObjectClass::MakeSceneClass()
{
    return new LightingObjectClass(Scene::SceneClassId(), "class Scene", &MakeScene);
}

LightingObjectClass *LightingObjectClass::MakeSequenceStepClass()
{
    return new LightingObjectClass(SequenceStep::StepClassId(), "class SequenceStep", &MakeSequenceStep);
}

HRESULT LightingObjectClass::CreateInstance(IUnknown *, REFIID, void **out)
{
    if (out)
        *out = nullptr;
    return E_FAIL;
}

HRESULT LightingObjectClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!stream)
        return E_POINTER;
    const COMPtr<IChannelMap> map = RegisteredChannelMap(BinInStreamReader(stream));
    COMPtr<IPersistObject> object = COMPtr<IPersistObject>::adopt(mMake(map.get()));
    if (!object)
        return E_FAIL;
    const HRESULT hr = object->Load(stream);
    // The half-read object is released here, and the caller's pointer stays null.
    if (FAILED(hr))
        return hr;
    *out = object.detach();
    return S_OK;
}
