#include "zafcore/settings/SettingsClasses.h"

#include "zafcore/settings/SettingsRegistrar.h"

void RegisterSettingsClasses(IObjectFactory *factory)
{
    // The value classes (uint32, int32, double) and the key class join here, before the registrar's
    // class, when the settings keys and values are built.
    factory->RegisterClassObject(&SettingsRegistrarClass::Instance());
}
