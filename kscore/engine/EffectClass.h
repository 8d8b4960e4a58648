#pragma once
// The class objects of the effect kinds, the sub-scene and the sequence, registered with the framework
// under the effect-class category: they make new effects on a channel map and read effects back from a
// show's streams, on the channel map the show's reader registered. An effect is never made without a
// stream or a map: CreateInstance is refused.

#include "kscore/engine/IEffectClass.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IObjectFactory.h"

class EffectClass final
    : public ComObject<IPersistClassObject, Also<IZAFClassObject>, Also<IGenericClassObject>, IEffectClass>
{
public:
    // The effect-class category.
    static constexpr GUID kCategory = MakeGuid("{9164C77E-1960-424F-A24A-22B0D0C5D2C6}");

    // A new effect of the kind on the map with one reference for the caller; null when none was made.
    using Make = IEffect *(*)(IChannelMap *map);
    EffectClass(const ORX::String &typeText, ClassId id, const ORX::String &className, Make make);

    // IZAFClassObject
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    // IGenericClassObject: E_FAIL, an effect needs a map.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // IPersistClassObject: the map comes from the reading context's object map.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;

    // IEffectClass
    HRESULT GetTypeText(ORX::String *out) override;
    HRESULT GetBitmap(HBITMAP *out) override;
    HRESULT GetName(ORX::String *out) override;
    HRESULT CreateEffect(IChannelMap *map, DWORD, DWORD, IEffect **out) override;

    // The sub-scene's and the sequence's class objects, no reference taken yet.
    static EffectClass *MakeSceneEffectClass();
    static EffectClass *MakeSequenceClass();

private:
    ~EffectClass() override = default;

    ORX::String mTypeText;
    ClassId mClassId;
    ORX::String mClassName;
    Make mMake;
};
