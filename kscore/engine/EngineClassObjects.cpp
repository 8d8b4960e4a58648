// The effect classes (the sub-scene and the sequence) are listed under the effect-class category, where the
// add-effect command and the show's reader find them. A cue makes its cue information through the factory,
// aggregated under itself, so every kind of cue (an extension's too) carries the same number, name, prompt
// and notes.

#include "kscore/engine/EngineClassObjects.h"

#include "kscore/engine/CueInformation.h"
#include "kscore/engine/EffectClass.h"
#include "kscore/engine/LightingObjectClass.h"
#include "kscore/model/CheckedRecordClass.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/Light.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"

namespace {
// Whether the framework this module reaches holds them already; forgotten with the framework's services.
FrameworkValueCache<bool> sRegistered;

// A class object starts with no reference: held here while the factory takes its own.
void registerWith(IObjectFactory *factory, IUnknown *classObject)
{
    COMPtr<IUnknown> held(classObject);
    factory->RegisterClassObject(held.get());
}
} // namespace

void RegisterEngineClassObjects()
{
    bool registered = false;
    if (sRegistered.Load(&registered) && registered)
        return;
    IObjectFactory *factory = GetObjectFactory();
    if (!factory)
        return;
    registerWith(factory, static_cast<IPersistClassObject *>(LightingObjectClass::MakeSequenceStepClass()));
    registerWith(factory, static_cast<IPersistClassObject *>(EffectClass::MakeSequenceClass()));
    registerWith(factory,
                 static_cast<IGenericClassObject *>(new (std::nothrow) ZAFAggregatableClass<CueInformation>(
                     CueInformation::CueInformationClassId())));
    registerWith(factory, static_cast<IPersistClassObject *>(EffectClass::MakeSceneEffectClass()));
    registerWith(factory,
                 static_cast<IPersistClassObject *>(new (std::nothrow) FixtureClassObject(FixtureClassId())));
    registerWith(factory, static_cast<IPersistClassObject *>(
                              new (std::nothrow) CheckedRecordClass<Fixture>(FixtureObjectClassId())));
    registerWith(factory, static_cast<IPersistClassObject *>(new (std::nothrow)
                                                                 CheckedRecordClass<Light>(LightClassId())));
    sRegistered.Store(true);
}
