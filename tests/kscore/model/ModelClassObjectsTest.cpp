// The model's class objects are static records of the module, which the module entry registers
// (RegisterStaticClassObjects, tested with the client library); the records are checked here without
// registering, so the tests that register the classes themselves find them free in any order.

#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/Light.h"
#include "kscore/model/Profile.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/ZAFClassObject.h"

#include <set>

namespace {

using ModelClassObjectsTest = ModelTest;

TEST_F(ModelClassObjectsTest, TheModulesRecordsMakeTheModelsClassObjects)
{
    std::set<ClassId> recorded;
    for (ZAFClassObject *record = ZAFClassObject::Head(); record; record = record->Next())
    {
        IUnknown *made = record->CreateClassObject();
        ASSERT_NE(made, nullptr);
        // A class object starts with no reference.
        COMPtr<IZAFClassObject> classObject(reinterpret_cast<IZAFClassObject *>(made));
        ClassId id = 0;
        classObject->GetClassId(&id);
        recorded.insert(id);
    }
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
        EXPECT_EQ(recorded.count(c.id), 1u) << c.name;
}

} // namespace
