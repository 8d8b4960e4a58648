/*
 * Describes one kind of effect to the framework and makes effects of that kind, either new or read
 * from a stream. The kinds differ only in the data given to the constructor: a text, a class id, a
 * class name and a factory function. CreateEffect and CreateFromStream both go through that
 * function, the first with the caller's map, the second with the map registered for the stream's
 * reader.
 */
#include "kscore/engine/EffectClass.h"

#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/model/ChannelMap.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/FrameworkServices.h"

namespace {

// The category of the lighting objects' persistent class ids, and the sequence's index in it.
constexpr GUID kLightingObjectFamily = MakeGuid("{02F52D21-41EB-11D4-9240-3212C7000000}");
constexpr WORD kSequenceClassIndex = 1;

// The effect face of a new object, one reference; the object goes again when it has none.
IEffect *EffectOf(IUnknown *made)
{
    // Holds the object across the query: the count is 1 with held, 2 once the query succeeds and 1
    // again on return. If the query fails, releasing held destroys the object.
    COMPtr<IUnknown> held(made);
    IEffect *effect = nullptr;
    if (held)
        held->QueryInterface(IEffect::iid, reinterpret_cast<void **>(&effect));
    return effect;
}

IEffect *MakeSceneEffect(IChannelMap *map)
{
    return EffectOf(static_cast<IScene *>(CreateSceneEffect(map, nullptr)));
}

IEffect *MakeSequence(IChannelMap *map)
{
    return EffectOf(static_cast<ISequence *>(CreateSequence(map, ORX::String())));
}

} // namespace

EffectClass::EffectClass(const ORX::String &typeText, ClassId id, const ORX::String &className, Make make)
    : mTypeText(typeText), mClassId(id), mClassName(className), mMake(make)
{
}

EffectClass *EffectClass::MakeSceneEffectClass()
{
    return new EffectClass("Sub-scene", Scene::SceneEffectClassId(), "class SceneEffect", &MakeSceneEffect);
}

EffectClass *EffectClass::MakeSequenceClass()
{
    // The id is computed at run time from the family and the index, so both have to stay as they
    // are for the id to stay the same.
    DWORD id = 0;
    MakeDynamicId(&id, kLightingObjectFamily, kSequenceClassIndex);
    return new EffectClass("Sequence", static_cast<ClassId>(id), "class Sequence", &MakeSequence);
}

HRESULT EffectClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = mClassId;
    return S_OK;
}

HRESULT EffectClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = &kCategory;
    return S_OK;
}

HRESULT EffectClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = mClassName;
    return S_OK;
}

HRESULT EffectClass::CreateInstance(IUnknown *, REFIID, void **out)
{
    if (out)
        *out = nullptr;
    return E_FAIL;
}

HRESULT EffectClass::CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!stream)
        return E_POINTER;
    // Looked up before anything is made, as the factory needs the map; without one the call fails
    // with *out already null.
    const COMPtr<IChannelMap> map = RegisteredChannelMap(BinInStreamReader(stream));
    if (!map)
        return E_FAIL;
    // Adopted, because the factory's reference already belongs to the caller; taking another would
    // leak the effect.
    COMPtr<IEffect> effect = COMPtr<IEffect>::adopt(mMake(map.get()));
    COMPtr<IPersistObject> persist;
    if (!effect || FAILED(effect->QueryInterface(IPersistObject::iid, persist.putVoid())) || !persist)
        return E_NOTIMPL;
    // When loading fails, the two local pointers release the half-read effect and *out stays null.
    const HRESULT hr = persist->Load(stream);
    if (FAILED(hr))
        return hr;
    *out = persist.detach();
    return S_OK;
}

HRESULT EffectClass::GetTypeText(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mTypeText;
    return S_OK;
}

HRESULT EffectClass::GetBitmap(HBITMAP *out)
{
    // Neither kind has a picture.
    if (out)
        *out = nullptr;
    return E_FAIL;
}

HRESULT EffectClass::GetName(ORX::String *out)
{
    return GetTypeText(out);
}

HRESULT EffectClass::CreateEffect(IChannelMap *map, DWORD, DWORD, IEffect **out)
{
    if (!out)
        return E_POINTER;
    *out = map ? mMake(map) : nullptr;
    // A missing map and a factory that made nothing both end here as E_FAIL with *out null.
    return *out ? S_OK : E_FAIL;
}
