#pragma once
// The persistent class object of a lighting object that the show reads back through the stream's object
// table: a plain scene ("class Scene") or a sequence step ("class SequenceStep"). It makes the object on
// the show's channel map (the reading context's object 0x80000001) and has it read itself. Such objects
// are never made without a stream: CreateInstance is refused.

#include "zaf/client/ClassObjectBase.h"

struct IChannelMap;

class LightingObjectClass final : public ZAFClassObjectBase<IPersistClassObject>
{
public:
    // A new object on the map (which may be null when the stream names none), one reference; null when
    // none can be made.
    using Make = IPersistObject *(*)(IChannelMap *map);
    LightingObjectClass(ClassId id, const ORX::String &className, Make make);

    // IGenericClassObject: E_FAIL.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // IPersistClassObject: the object's own read's failure is the answer.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;

    // The plain scene's and the sequence step's class objects, no reference taken yet.
    static LightingObjectClass *MakeSceneClass();
    static LightingObjectClass *MakeSequenceStepClass();

private:
    ~LightingObjectClass() override = default;

    Make mMake;
};
