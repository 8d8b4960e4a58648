#include "zafcore/settings/SettingsClasses.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/ClassObjectBase.h"
#include "zafcore/settings/SRKeyFactory.h"
#include "zafcore/settings/SettingsRegistrar.h"
#include "zafcore/settings/SimpleData.h"

namespace {
// A value class object; it dies again when the factory refuses it (its class id is taken).
template <class T> void RegisterValueClass(IObjectFactory *factory, ClassId id)
{
    COMPtr<IPersistClassObject> classObject(new ZAFPersistClass<T>(id));
    factory->RegisterClassObject(classObject.get());
}
} // namespace

void RegisterSettingsClasses(IObjectFactory *factory)
{
    RegisterValueClass<UInt32Data>(factory, ZafClass::SettingsUInt32);
    RegisterValueClass<Int32Data>(factory, ZafClass::SettingsInt32);
    RegisterValueClass<DoubleData>(factory, ZafClass::SettingsDouble);
    factory->RegisterClassObject(&SRKeyFactory::Instance());
    factory->RegisterClassObject(&SettingsRegistrarClass::Instance());
}
