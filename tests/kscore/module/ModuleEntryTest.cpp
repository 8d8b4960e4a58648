// The core's entry registers the model's class objects with the framework, once it can be reached.

#include "kscore/engine/CueInformation.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/Light.h"
#include "kscore/model/Profile.h"
#include "tests/zafcore/messages/ProcessFramework.h"

#include <gtest/gtest.h>

#include <string>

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

// A cue of any kind: it carries the cue information the framework makes under it.
class OuterCue final : public ComObject<IPersistObject>
{
public:
    HRESULT Load(IBinInStream *) override { return S_OK; }
    HRESULT Save(IBinOutStream *) override { return S_OK; }
    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
};

TEST(ModuleEntryTest, TheFrameworkMakesACuesInformationAggregatedUnderTheCue)
{
    IObjectFactory *factory = TestFramework();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(RegisterClasses(), S_OK);

    COMPtr<OuterCue> cue(new OuterCue);
    COMPtr<IUnknown> inner;
    ASSERT_EQ(factory->CreateInstance(cue.get(), CueInformation::CueInformationClassId(), IID_IUnknown,
                                      inner.putVoid()),
              S_OK);
    COMPtr<ICueInformation> information;
    ASSERT_EQ(inner->QueryInterface(ICueInformation::iid, information.putVoid()), S_OK);
    information->SetNumber(1225);
    ORX::String text;
    information->GetNumberText(&text);
    EXPECT_EQ(std::string(text.c_str()), "Q12.25");

    // Asked for anything else, the information answers with the cue's own faces.
    COMPtr<IPersistObject> back;
    EXPECT_EQ(information->QueryInterface(IPersistObject::iid, back.putVoid()), S_OK);
    EXPECT_EQ(back.get(), static_cast<IPersistObject *>(cue.get()));

    COMPtr<IUnknown> alone;
    EXPECT_NE(factory->CreateInstance(nullptr, CueInformation::CueInformationClassId(), IID_IUnknown,
                                      alone.putVoid()),
              S_OK);
    EXPECT_EQ(alone.get(), nullptr);
}

} // namespace
