// The framework singleton built directly: its parts, its reference count and what it releases.

#include "tests/zafcore/ZafTestObjects.h"

#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zafcore/core/ZAFFrameWork.h"
#include "zafcore/core/ZafCoreModule.h"
#include "zafcore/settings/SettingsRegistrar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr IID kFrameworkNoSuchInterface = MakeGuid("{0BADF00D-0000-4000-8000-000000000002}");

// The cast picks one interface base of the framework as the starting point of the query. The
// returned pointer holds a reference, which counts on the framework.
template <class I> COMPtr<I> partOf(ZAFFrameWork *framework)
{
    return QueryAs<I>(static_cast<IZAFFrameWork *>(framework));
}

TEST(ZAFFrameWork, PartsShareOneCountAndAnswerForEachOther)
{
    // Create returns an object with a count of 0, so the AddRef that follows makes the first
    // reference. The pointer is raw, and the matching Release at the end of the test destroys the
    // framework.
    ZAFFrameWork *framework = ZAFFrameWork::Create();
    framework->AddRef();
    {
        COMPtr<IZAFEventMap> events = partOf<IZAFEventMap>(framework);
        COMPtr<IMessageProcessor> processor = QueryAs<IMessageProcessor>(events.get());
        COMPtr<ISubject> subject = QueryAs<ISubject>(processor.get());
        COMPtr<IObjectServices> services = QueryAs<IObjectServices>(subject.get());
        ASSERT_TRUE(events && processor && subject && services);
        COMPtr<ISubject> fromServices;
        ASSERT_EQ(services->GetSubject(fromServices.put()), S_OK);
        EXPECT_EQ(fromServices.get(), subject.get());
        // Six is the explicit AddRef plus the five smart pointers in this block, fromServices
        // included: a reference to any of these parts is a reference to the framework.
        EXPECT_EQ(CountOf(framework), 6u);
    }
    EXPECT_EQ(CountOf(framework), 1u);

    // Pointing out at itself gives it a non-null start value, so the null check shows that the
    // failed query cleared it.
    void *out = &out;
    EXPECT_EQ(framework->QueryInterface(kFrameworkNoSuchInterface, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    framework->Release();
}

TEST(ZAFFrameWork, ClientsBeyondTheFirstReferenceLockTheModule)
{
    // The lock count belongs to the module and not to this framework, so the test compares against
    // the value found at the start.
    const long locks = ZafModuleLockCount();
    ZAFFrameWork *framework = ZAFFrameWork::Create();
    framework->AddRef();
    EXPECT_EQ(ZafModuleLockCount(), locks);
    framework->AddRef();
    // The lock is taken when the count goes from 1 to 2 and dropped when it returns to 1. For
    // counts 1, 2, 3, 2, 1, 0 the extra locks are 0, 1, 1, 1, 0, 0.
    EXPECT_EQ(ZafModuleLockCount(), locks + 1);
    framework->AddRef();
    EXPECT_EQ(ZafModuleLockCount(), locks + 1);
    framework->Release();
    framework->Release();
    EXPECT_EQ(ZafModuleLockCount(), locks);
    framework->Release();
    EXPECT_EQ(ZafModuleLockCount(), locks);
}

TEST(ZAFFrameWork, InitializeRegistersEveryBuiltInClassInClassIdOrder)
{
    ZAFFrameWork *framework = ZAFFrameWork::Create();
    framework->AddRef();
    ASSERT_EQ(framework->Initialize(), S_OK);
    COMPtr<IEnumClassObjects> all;
    ASSERT_EQ(framework->Factory().EnumClassObjects(nullptr, all.put()), S_OK);
    std::vector<ClassId> ids;
    IZAFClassObject *classObject = nullptr;
    // Next hands over a reference with each object, which the loop has to release. The count
    // pointer may be null here because one object is asked for at a time.
    while (all->Next(1, &classObject, nullptr) == S_OK)
    {
        ClassId id = 0;
        classObject->GetClassId(&id);
        ids.push_back(id);
        classObject->Release();
    }
    // The comparison covers order and completeness, so a new built-in class needs its entry here
    // at the place its class id gives it.
    const std::vector<ClassId> expected = {
        ZafClass::SettingsRegistrar, ZafClass::MessageList,      ZafClass::Macro,
        ZafClass::BlockMessage,      ZafClass::StandardMessage,  ZafClass::BinInStream,
        ZafClass::BinOutStream,      ZafClass::SettingsKeys,     ZafClass::SettingsUInt32,
        ZafClass::SettingsInt32,     ZafClass::SettingsDouble,   ZafClass::CommandClass,
        ZafClass::CommandGroupClass, ZafClass::CompositeMessage, ZafClass::StreamObjectMap,
        ZafClass::MasterContainer,   ZafClass::Executor,         ZafClass::CoreApplication};
    EXPECT_EQ(ids, expected);
    // The enumerator goes before the framework's last Release, so that nothing obtained from the
    // framework outlives it.
    all.reset();
    framework->Release();
}

TEST(ZAFFrameWork, CleanupDropsSubscriptionsClassesAndSettingsButKeepsAttachments)
{
    ZAFFrameWork *framework = ZAFFrameWork::Create();
    framework->AddRef();
    TestController subject;
    COMPtr<RecordingObserver> observer(new RecordingObserver("o"));
    EventMap &events = framework->Events();
    events.AddObserver(&subject, observer.get());
    events.Notify(&subject, 1, nullptr); // applies the attach
    // The observer is now known to the map in two ways, attached to the subject and subscribed to
    // event 7. Cleanup must remove the second and keep the first.
    events.Subscribe(&subject, observer.get(), 7, 0);
    ASSERT_EQ(framework->Initialize(), S_OK);
    DWORD classes = 0;
    framework->Factory().CountClassObjects(nullptr, &classes);
    // Without this check, the count of 0 after Cleanup would also pass if no class had ever been
    // registered.
    EXPECT_GT(classes, 0u);

    COMPtr<ISettingsRegistrar> parent = SettingsRegistrar::CreateStandalone();
    COMPtr<ISettingsRegistrar> settings = partOf<ISettingsRegistrar>(framework);
    settings->AddParent(parent.get());

    ASSERT_EQ(framework->Cleanup(), S_OK);
    EXPECT_EQ(events.SubscriberCount(&subject, 7), 0u);
    EXPECT_TRUE(events.IsAttached(&subject, observer.get()));
    framework->Factory().CountClassObjects(nullptr, &classes);
    EXPECT_EQ(classes, 0u);
    // RemoveAll of the settings empties entries and categories; parents stay.
    EXPECT_EQ(static_cast<SettingsRegistrar *>(settings.get())->Parents().size(), 1u);

    // This pointer counts on the framework, so it has to go first; otherwise the Release below
    // would not be the last one and the framework would stay alive.
    settings.reset();
    framework->Release();
}

TEST(ZAFFrameWork, DestructionReleasesWhatTheServicesHold)
{
    ZAFFrameWork *framework = ZAFFrameWork::Create();
    framework->AddRef();
    COMPtr<RecordingObserver> observer(new RecordingObserver("broadcast"));
    COMPtr<TestHandler> processor(new TestHandler("p", 0, nullptr));
    COMPtr<RecordingObserver> component(new RecordingObserver("component"));
    COMPtr<RecordingObserver> subscriber(new RecordingObserver("subscriber"));
    COMPtr<ISettingsRegistrar> parent = SettingsRegistrar::CreateStandalone();
    TestController subject;
    static constexpr GUID kComponent = MakeGuid("{5E7A1D3C-0002-4000-8000-00000000F00D}");

    // Each temporary from partOf gives its reference back at the end of its statement, so the
    // explicit AddRef is again the only one left when Release is called.
    partOf<ISubject>(framework)->Attach(observer.get());
    partOf<IMessageProcessor>(framework)->AddProcessor(processor.get());
    partOf<IRunningComponentRegistry>(framework)->Register(kComponent, component.get());
    partOf<IZAFEventMap>(framework)->Subscribe(&subject, subscriber.get(), 1, 0);
    partOf<ISettingsRegistrar>(framework)->AddParent(parent.get());
    // Every object is held twice, once by the test and once by the service it was handed to.
    for (IUnknown *held : {static_cast<IUnknown *>(observer.get()), static_cast<IUnknown *>(processor.get()),
                           static_cast<IUnknown *>(component.get()),
                           static_cast<IUnknown *>(subscriber.get()), static_cast<IUnknown *>(parent.get())})
        EXPECT_EQ(CountOf(held), 2u);

    framework->Release();
    // No Cleanup was called, so destruction alone has to drop all five references. That includes
    // the settings parent, which Cleanup leaves in place.
    for (IUnknown *held : {static_cast<IUnknown *>(observer.get()), static_cast<IUnknown *>(processor.get()),
                           static_cast<IUnknown *>(component.get()),
                           static_cast<IUnknown *>(subscriber.get()), static_cast<IUnknown *>(parent.get())})
        EXPECT_EQ(CountOf(held), 1u);
}

TEST(ZAFFrameWork, TheObjectInformationListIsTheBroadcastSubjectsOnlyObserverAtFirst)
{
    ZAFFrameWork *framework = ZAFFrameWork::Create();
    framework->AddRef();
    EXPECT_EQ(framework->Services().Subject().ObserverCount(), 1u);
    EXPECT_TRUE(framework->Services().Container().Entries().empty());
    framework->Release();
}
} // namespace
