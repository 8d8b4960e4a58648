// The core's entry registers the model's class objects with the framework, once it can be reached.

#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/Light.h"
#include "kscore/model/Profile.h"
#include "tests/zafcore/messages/ProcessFramework.h"

#include <gtest/gtest.h>

extern "C" HRESULT RegisterClasses();

namespace {

TEST(ModuleEntryTest, RegisteringTheClassesMakesTheModelsObjectsKnownToTheFramework)
{
    IObjectFactory *factory = TestFramework();
    ASSERT_NE(factory, nullptr);
    struct Case
    {
        const char *name;
        ClassId id;
    };
    const Case cases[] = {
        {"fixture type", FixtureClassId()},
        {"compartment", LightClassId()},
        {"fixture", FixtureObjectClassId()},
        {"dimmer profile", ProfileClassId()},
    };
    for (const Case &c : cases)
    {
        COMPtr<IZAFClassObject> none;
        EXPECT_NE(factory->GetClassObject(c.id, IZAFClassObject::iid, none.putVoid()), S_OK) << c.name;
    }
    EXPECT_EQ(RegisterClasses(), S_OK);
    for (const Case &c : cases)
    {
        COMPtr<IPersistClassObject> registered;
        EXPECT_EQ(factory->GetClassObject(c.id, IPersistClassObject::iid, registered.putVoid()), S_OK)
            << c.name;
    }
}

} // namespace
