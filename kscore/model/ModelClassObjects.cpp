// The model's persistent class objects join the module's static records, so the client library's module
// entry registers them with the framework's object factory when the core starts. They are made only then:
// their class ids carry the core's dynamic id category, which the framework hands out.

#include "kscore/model/CheckedRecordClass.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/Light.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "zaf/client/ZAFClassObject.h"

namespace {

class ModelClassRecord final : public ZAFClassObject
{
public:
    using Make = IPersistClassObject *(*)();
    explicit ModelClassRecord(Make make) : mMake(make) {}
    ~ModelClassRecord() override = default;
    IUnknown *CreateClassObject() override { return mMake(); }

private:
    Make mMake;
};

ModelClassRecord sFixtureTypeClass([]() -> IPersistClassObject * {
    return new (std::nothrow) FixtureClassObject(FixtureClassId());
});
ModelClassRecord sCompartmentClass([]() -> IPersistClassObject * {
    return new (std::nothrow) CheckedRecordClass<Light>(LightClassId());
});
ModelClassRecord sFixtureClass([]() -> IPersistClassObject * {
    return new (std::nothrow) CheckedRecordClass<Fixture>(FixtureObjectClassId());
});
ModelClassRecord sProfileClass([]() -> IPersistClassObject * {
    return new (std::nothrow) ZAFPersistClass<Profile>(ProfileClassId());
});
ModelClassRecord sLocationClass([]() -> IPersistClassObject * {
    return new (std::nothrow) CheckedRecordClass<Location>(LocationClassId());
});
ModelClassRecord sPlotGroupClass([]() -> IPersistClassObject * {
    return new (std::nothrow) CheckedRecordClass<PlotGroup>(PlotGroupClassId());
});

} // namespace
