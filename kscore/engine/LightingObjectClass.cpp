#include "kscore/engine/LightingObjectClass.h"

#include "kscore/engine/Scene.h"
#include "kscore/engine/SequenceStep.h"
#include "kscore/model/ChannelMap.h"
#include "zaf/client/BinInStreamReader.h"

namespace {

// The new object's persistence face with one reference.
template <class T> IPersistObject *Persisted(T *made)
{
    return COMPtr<IPersistObject>(static_cast<IPersistObject *>(made)).detach();
}

IPersistObject *MakeScene(IChannelMap *map)
{
    return map ? Persisted(CreateScene(map)) : nullptr;
}

IPersistObject *MakeSequenceStep(IChannelMap *)
{
    return Persisted(new SequenceStep());
}

} // namespace

LightingObjectClass::LightingObjectClass(ClassId id, const ORX::String &className, Make make)
    : mClassId(id), mClassName(className), mMake(make)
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

HRESULT LightingObjectClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = mClassId;
    return S_OK;
}

HRESULT LightingObjectClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT LightingObjectClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = mClassName;
    return S_OK;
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
    COMPtr<IChannelMap> map;
    BinInStreamReader reader(stream);
    COMPtr<IUnknown> registered;
    if (reader.ObjectMap() && SUCCEEDED(reader.ObjectMap()->Get(ChannelMap::kObjectId, registered.put())))
        map = QueryAs<IChannelMap>(registered.get());
    COMPtr<IPersistObject> object = COMPtr<IPersistObject>::adopt(mMake(map.get()));
    if (!object)
        return E_FAIL;
    const HRESULT hr = object->Load(stream);
    if (FAILED(hr))
        return hr;
    *out = object.detach();
    return S_OK;
}
