// The core application: made only inside an outer object, its document manager and the class objects
// its Initialize registers.

#include "zafcore/documents/CoreApplication.h"

#include "tests/zafcore/documents/DocManagerTestSupport.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

using namespace doctest;

namespace {
// The host's application object: it answers IZAFApplication and hands the rest to the aggregated core.
class HostApplication final : public IUnknown
{
public:
    // Three answers in a fixed order: identity from the host itself, the application interface
    // from a separate object, and the rest from the core. Before the core exists, other interfaces
    // are refused.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown)
            return HandOut(static_cast<IUnknown *>(this), out);
        if (iid == IZAFApplication::iid)
            return application->QueryInterface(iid, out);
        return core ? core->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Counts without deleting, since the host is a local of its test.
    ULONG Release() override { return --refs; }

    ULONG refs = 1;
    COMPtr<FakeApplication> application{new FakeApplication};
    // The core's inner unknown; tests release it by hand once their other pointers into the core
    // are gone.
    COMPtr<IUnknown> core;
};

class CoreApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override { Framework(); }

    COMPtr<IGenericClassObject> classObject{
        new ZAFAggregatableClass<ZafCoreApplication>(ZafClass::CoreApplication)};
};
} // namespace

TEST_F(CoreApplicationTest, ItIsMadeOnlyInsideAnOuterObject)
{
    COMPtr<IUnknown> alone;
    // With no outer object the request fails and the out pointer is null.
    EXPECT_EQ(classObject->CreateInstance(nullptr, IID_IUnknown, alone.putVoid()), E_FAIL);
    EXPECT_EQ(alone.get(), nullptr);
}

TEST_F(CoreApplicationTest, ItsInnerObjectAnswersOnlyItsOwnInterface)
{
    HostApplication host;
    // An aggregated object has to be asked for IID_IUnknown, as that is how its maker obtains the
    // inner unknown.
    ASSERT_EQ(classObject->CreateInstance(&host, IID_IUnknown, host.core.putVoid()), S_OK);
    COMPtr<IZAFCoreApplication> core;
    EXPECT_EQ(host.core->QueryInterface(IZAFCoreApplication::iid, core.putVoid()), S_OK);
    COMPtr<IUnknown> other;
    // Asked directly, the inner object does not pass unknown requests on to the host.
    EXPECT_EQ(host.core->QueryInterface(IDocManager::iid, other.putVoid()), E_NOINTERFACE);
    // Through its interface the object is the host's.
    COMPtr<IUnknown> identity;
    core->QueryInterface(IID_IUnknown, identity.putVoid());
    EXPECT_EQ(identity.get(), static_cast<IUnknown *>(&host));
    // An interface pointer must go before the inner unknown, whose release can destroy the object
    // behind it.
    core.reset();
    identity.reset();
    host.core.reset();
}

TEST_F(CoreApplicationTest, InitializeMakesTheDocumentManagerAndRegistersTheFrameworkParts)
{
    HostApplication host;
    ASSERT_EQ(classObject->CreateInstance(&host, IID_IUnknown, host.core.putVoid()), S_OK);
    COMPtr<IZAFCoreApplication> core = QueryAs<IZAFCoreApplication>(host.core.get());
    COMPtr<IDocManager> manager;
    // Before Initialize the call succeeds with a null manager, so S_OK alone does not mean there
    // is one.
    EXPECT_EQ(core->GetDocManager(manager.put()), S_OK);
    EXPECT_EQ(manager.get(), nullptr);

    EXPECT_EQ(core->Initialize(), S_OK);
    EXPECT_EQ(core->GetDocManager(manager.put()), S_OK);
    ASSERT_NE(manager.get(), nullptr);
    COMPtr<IZAFApplication> itsApplication;
    manager->GetApplication(itsApplication.put());
    // The core received no application directly; this one can be reached through the host's
    // QueryInterface.
    EXPECT_EQ(itsApplication.get(), host.application.get());

    COMPtr<IDocumentBaseClass> documentParts;
    // Initialize has registered the class objects, so they can be found by id from anywhere,
    // without the core's help.
    EXPECT_EQ(GetZAFClassObject(ZafClass::DocumentPart, IDocumentBaseClass::iid, documentParts.putVoid()),
              S_OK);
    COMPtr<IDocClassBaseClass> documentClassParts;
    EXPECT_EQ(
        GetZAFClassObject(ZafClass::DocumentClassPart, IDocClassBaseClass::iid, documentClassParts.putVoid()),
        S_OK);
    COMPtr<IGenericClassObject> viewClassParts;
    EXPECT_EQ(GetZAFClassObject(ZafClass::ViewClassPart, IGenericClassObject::iid, viewClassParts.putVoid()),
              S_OK);
    ClassId id = 0;
    viewClassParts->GetClassId(&id);
    // The generic interface says little about which object was found, so its class id is checked
    // too.
    EXPECT_EQ(id, 0x8000000Fu);

    // Same order as above: pointers obtained from the core first, the inner unknown last.
    manager.reset();
    core.reset();
    host.core.reset();
}
