// The engine's class objects join the module's static records, so the module entry registers them with the
// framework's object factory when the core starts. The effect classes (the sub-scene and the sequence) are
// listed under the effect-class category, where the add-effect command and the show's reader find them. A cue
// makes its cue information through the factory, aggregated under itself, so every kind of cue (an
// extension's too) carries the same number, name, prompt and notes. Buttons and button pages are read back
// through theirs when the show's button pages load, and submaster pages through theirs.

#include "kscore/engine/Button.h"
#include "kscore/engine/ButtonPage.h"
#include "kscore/engine/CueInformation.h"
#include "kscore/engine/EffectClass.h"
#include "kscore/engine/LightingObjectClass.h"
#include "kscore/engine/SubMasterPage.h"
#include "kscore/model/CheckedRecordClass.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/ZAFClassObject.h"

namespace {

class CueInformationClassRecord final : public ZAFClassObject
{
public:
    IUnknown *CreateClassObject() override
    {
        return new (std::nothrow)
            ZAFAggregatableClass<CueInformation>(CueInformation::CueInformationClassId());
    }
};

CueInformationClassRecord sCueInformationClass;

class EffectClassRecord final : public ZAFClassObject
{
public:
    using Make = EffectClass *(*)();
    explicit EffectClassRecord(Make make) : mMake(make) {}
    // The factory reads what it is handed as a class object: the persistent-class face.
    IUnknown *CreateClassObject() override { return static_cast<IPersistClassObject *>(mMake()); }

private:
    Make mMake;
};

EffectClassRecord sSceneEffectClass(&EffectClass::MakeSceneEffectClass);
EffectClassRecord sSequenceClass(&EffectClass::MakeSequenceClass);

// Scenes and sequence steps are read back wherever a show stores them as objects (a step's look, the
// steps of a sequence).
class LightingObjectClassRecord final : public ZAFClassObject
{
public:
    using Make = LightingObjectClass *(*)();
    explicit LightingObjectClassRecord(Make make) : mMake(make) {}
    IUnknown *CreateClassObject() override { return static_cast<IPersistClassObject *>(mMake()); }

private:
    Make mMake;
};

LightingObjectClassRecord sSceneClass(&LightingObjectClass::MakeSceneClass);
LightingObjectClassRecord sSequenceStepClass(&LightingObjectClass::MakeSequenceStepClass);

// A damaged button, button page or submaster page record gives no object rather than a half-read one.
template <class T> class CheckedRecordClassRecord final : public ZAFClassObject
{
public:
    explicit CheckedRecordClassRecord(ClassId (*id)()) : mId(id) {}
    IUnknown *CreateClassObject() override
    {
        return static_cast<IPersistClassObject *>(new (std::nothrow) CheckedRecordClass<T>(mId()));
    }

private:
    ClassId (*mId)();
};

CheckedRecordClassRecord<Button> sButtonClass(&Button::ButtonClassId);
CheckedRecordClassRecord<ButtonPage> sButtonPageClass(&ButtonPage::ButtonPageClassId);
CheckedRecordClassRecord<SubMasterPage> sSubMasterPageClass(&SubMasterPage::SubMasterPageClassId);

} // namespace
