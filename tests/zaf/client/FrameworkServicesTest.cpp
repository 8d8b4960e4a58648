/*
 * Tests the client library's access to framework services: the cached getters, the helpers that
 * create objects through the object factory, and the dynamic id helpers. Most tests compare a
 * returned pointer with the matching member of the fake framework, then read request or reference
 * counts to tell a cached answer from a fresh fetch. The container class object and the command
 * class live for the whole process, because the library keeps them without a reference. Caches are
 * emptied through the fixture's Reset, so a count taken within a test starts from a library that
 * has fetched nothing.
 */
#include "zaf/client/FrameworkServices.h"

#include "FakeFramework.h"
#include "platform/ComRuntime.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
// The family that GetKestraneIdCategory asks the id factory for; tests count its entries in
// fw.ids.asked.
constexpr GUID kKestraneFamily = MakeGuid("{FE79A4F2-7DBB-11D3-9201-566D99000000}");

// A container that only counts its references.
class FakeContainer final : public IContainer
{
public:
    // Keeps the outer object as a bare pointer, without a reference, so a test can check what the
    // creating call passed on.
    explicit FakeContainer(IUnknown *outer) : outer(outer) {}
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IContainer::iid)
            return E_NOINTERFACE;
        *out = static_cast<IContainer *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        const ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    // The comma expression stores the count and then yields S_OK as the result.
    HRESULT GetCount(DWORD *count) override { return *count = 0, S_OK; }
    HRESULT AddObserver(IContainerObserver *) override { return E_NOTIMPL; }
    HRESULT RemoveObserver(IContainerObserver *) override { return E_NOTIMPL; }
    HRESULT SuspendNotifications(DWORD) override { return E_NOTIMPL; }
    HRESULT NotifyChanged(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT NotifyReset() override { return E_NOTIMPL; }
    HRESULT Append(IUnknown *) override { return E_NOTIMPL; }
    HRESULT Replace(DWORD, IUnknown *) override { return E_NOTIMPL; }
    HRESULT SetCount(DWORD) override { return E_NOTIMPL; }
    HRESULT Detach(DWORD, IUnknown **) override { return E_NOTIMPL; }
    HRESULT Remove(IUnknown *) override { return E_NOTIMPL; }
    HRESULT Delete(DWORD) override { return E_NOTIMPL; }
    HRESULT DeleteRun(DWORD, const DWORD *) override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT GetItem(DWORD, IUnknown **) override { return E_NOTIMPL; }
    HRESULT GetItemAs(DWORD, REFIID, void **) override { return E_NOTIMPL; }
    HRESULT EnumItems(IEnumUnknown **) override { return E_NOTIMPL; }
    HRESULT IndexOf(IUnknown *, LONG *) override { return E_NOTIMPL; }
    HRESULT FindFirst(IContainerPredicate *, DWORD *, IUnknown **) override { return E_NOTIMPL; }
    HRESULT FindFirstAs(IContainerPredicate *, REFIID, DWORD *, void **) override { return E_NOTIMPL; }
    HRESULT FindByName(IAutoORXString *, INameableObject **) override { return E_NOTIMPL; }
    HRESULT InsertAt(LONG, IUnknown *) override { return E_NOTIMPL; }
    HRESULT Swap(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT SetComparer(IContainerCompare *) override { return E_NOTIMPL; }
    HRESULT CreateSortedIndex(IContainer **) override { return E_NOTIMPL; }
    HRESULT AddValidator(IContainerValidator *) override { return E_NOTIMPL; }
    IAction *CreateInsertAction(IAutoORXString *, LONG, IUnknown *) override { return nullptr; }
    IAction *CreateRemoveAction(IAutoORXString *, DWORD) override { return nullptr; }
    IAction *CreateOrganizeAction(IAutoORXString *, DWORD, IUnknown *const *) override { return nullptr; }
    HRESULT Shutdown() override { return E_NOTIMPL; }
    HRESULT FillWithClassObjects(const GUID *) override { return E_NOTIMPL; }
    HRESULT SetInitializer(IContainerInitializer *) override { return E_NOTIMPL; }
    IUnknown *outer;
    ULONG refs = 0;

private:
    ~FakeContainer() = default;
};

// Counts containers over the whole process, so a test that reads it sets it to 0 first.
int gContainersMade = 0;

// The container class object is kept borrowed by the client library for the life of the process,
// so it lives that long here too.
IUnknown *containerClass()
{
    // The lambda runs on the first call only; later calls return the same object.
    static IUnknown *const classObject = [] {
        auto *object =
            new FakeClassObject(ZafClass::MasterContainer, [](IUnknown *outer, REFIID iid, void **out) {
                ++gContainersMade;
                // The COMPtr holds the container while it is queried: the count goes from 0 to 1,
                // QueryInterface makes it 2, and leaving the function brings it to 1, the caller's
                // reference. If the query fails, the same release deletes the container.
                COMPtr<IContainer> container(new FakeContainer(outer));
                return container->QueryInterface(iid, out);
            });
        // This reference is never given back. It holds the count at 1 or more, so the object
        // survives when Reset drops the factory's entry for it.
        object->AddRef();
        return static_cast<IUnknown *>(object);
    }();
    return classObject;
}
class FakeCommandClass final : public StaticObject<IZAFCommandClass>
{
public:
    // Overrides the inherited version to answer IZAFClassObject as well as the command class
    // interface.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid != IID_IUnknown && iid != IZAFClassObject::iid && iid != IZAFCommandClass::iid)
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IZAFCommandClass *>(this);
        AddRef();
        return S_OK;
    }
    HRESULT GetClassId(ClassId *id) override { return *id = ZafClass::CommandClass, S_OK; }
    HRESULT GetCategory(const GUID **category) override { return *category = nullptr, S_OK; }
    HRESULT GetClassName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT CreateCommand(DWORD, const char16_t *, DWORD, HANDLE, const char16_t *, const char16_t *,
                          const char16_t *, const char16_t *, IUnknown *, IZAFCommand **) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateCommandFromResource(DWORD, HMODULE, const char16_t *, IUnknown *, IZAFCommand **) override
    {
        return E_NOTIMPL;
    }
    HRESULT IsValidCommand(DWORD) override { return E_NOTIMPL; }
    HRESULT ExecuteCommand(DWORD) override { return E_NOTIMPL; }
    HRESULT UpdateCommand(DWORD, IZAFCommandEnabler *) override { return E_NOTIMPL; }
    HRESULT GetStatusText(DWORD, ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetToolTipText(DWORD, ORX::String *) override { return E_NOTIMPL; }
    HRESULT EnumCommands(IZAFContextDescription *, IZAFEnumCommand **) override { return E_NOTIMPL; }
    HRESULT GetCommand(DWORD, IZAFCommand **) override { return E_NOTIMPL; }
    HRESULT VisitCommands(IZAFContextDescription *, IZAFCommandVisitor *) override { return E_NOTIMPL; }
    HRESULT GetCommandIdRange(DWORD *, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetMessageId(DWORD, DWORD *) override { return E_NOTIMPL; }
    // Four window ids map to one command id: 20 to 23 all give 5, and command 5 gives window id 20
    // in the other direction. Going from window to command loses the low two bits.
    DWORD CommandIdFromWindowId(DWORD windowId) override { return windowId >> 2; }
    DWORD WindowIdFromCommandId(DWORD commandId) override { return commandId << 2; }
    HRESULT BeginUpdate() override { return E_NOTIMPL; }
    HRESULT EndUpdate() override { return E_NOTIMPL; }
};

// Kept borrowed by the client library for the life of the process.
FakeCommandClass gCommandClass;
} // namespace

class FrameworkServicesTest : public FrameworkTest
{
};

// Runs the same check over a table of getters, so a new cached service needs just one more row.
TEST_F(FrameworkServicesTest, EachGetterAnswersItsServiceBorrowed)
{
    struct Case
    {
        const char *name;
        // The lambdas capture nothing, so they convert to plain function pointers, and their casts
        // give getters of different return types one signature.
        IUnknown *(*get)();
        IUnknown *expected;
        ULONG *refs;
    };
    const Case cases[] = {
        {"object factory", [] { return static_cast<IUnknown *>(GetObjectFactory()); }, &fw.factory,
         &fw.factory.refs},
        {"broadcast subject", [] { return static_cast<IUnknown *>(GetBroadcastSubject()); }, &fw.broadcast,
         &fw.broadcast.refs},
        {"message processor", [] { return static_cast<IUnknown *>(GetMessageProcessor()); }, &fw.processor,
         &fw.processor.refs},
        {"dynamic ids", [] { return static_cast<IUnknown *>(GetDynamicIdFactory()); }, &fw.ids, &fw.ids.refs},
        {"framework", [] { return static_cast<IUnknown *>(GetZAFFrameWork()); }, &fw.frameWork,
         &fw.frameWork.refs},
        {"event map", [] { return static_cast<IUnknown *>(GetEventMap()); }, &fw.eventMap, &fw.eventMap.refs},
        {"object services", [] { return static_cast<IUnknown *>(GetObjectServices()); }, &fw.objectServices,
         &fw.objectServices.refs},
        {"running components", [] { return static_cast<IUnknown *>(GetRunningComponentRegistry()); },
         &fw.runningComponents, &fw.runningComponents.refs},
        {"standard messages", [] { return static_cast<IUnknown *>(GetStandardMsgFactory()); },
         static_cast<IStandardMsgFactory *>(&fw.messages), &fw.messages.refs},
    };
    for (const Case &c : cases)
    {
        // Read just before the call and not assumed to be 0: the standard message factory, for
        // one, already has the reference held by the object factory's map.
        const ULONG refsBefore = *c.refs;
        EXPECT_EQ(c.get(), c.expected) << c.name;
        // The second call covers the cached path; the first had to fetch the service.
        EXPECT_EQ(c.get(), c.expected) << c.name;
        EXPECT_EQ(*c.refs, refsBefore) << c.name << ": the fetched reference is released at once";
    }
}

TEST_F(FrameworkServicesTest, AServiceIsFetchedOnlyOnce)
{
    GetEventMap();
    // The first request must reach the framework; the two calls after it must leave the count at
    // 1.
    EXPECT_EQ(fw.object.asked[IZAFEventMap::iid], 1);
    GetEventMap();
    GetEventMap();
    EXPECT_EQ(fw.object.asked[IZAFEventMap::iid], 1);
}

// Uses plain TEST because the fixture would publish the framework before the body starts, and this
// test needs a first fetch that fails.
TEST(FrameworkServices, AGetterAsksAgainAfterAFailedFetch)
{
    FakeFramework &fw = FakeFramework::Instance();
    // Empties the library's caches, so the next call really tries to fetch and does not return a
    // pointer left by an earlier test.
    fw.Reset();
    EXPECT_EQ(GetObjectServices(), nullptr);
    fw.Publish();
    // A null result must not be cached, or this call would still answer null after publishing.
    EXPECT_EQ(GetObjectServices(), &fw.objectServices);
    fw.Revoke();
    EXPECT_EQ(GetObjectServices(), &fw.objectServices) << "kept for the life of the process";
}

TEST_F(FrameworkServicesTest, TheBootLogIsLookedUpEachTime)
{
    COMPtr<IZAFBootLog> log = GetBootLog();
    EXPECT_EQ(log.get(), &fw.bootLog);
    // One reference belongs to the registration and one to log.
    EXPECT_EQ(fw.bootLog.refs, 2u) << "the caller holds a reference of its own";
    log.reset();
    fw.RevokeBootLog();
    // Unlike the cached getters, a lookup after the boot log is withdrawn gives an empty pointer.
    EXPECT_FALSE(GetBootLog());
}

TEST_F(FrameworkServicesTest, GetZAFClassObjectAsksTheObjectFactory)
{
    // Reset leaves the standard message factory registered, so this lookup works without any
    // setup.
    COMPtr<IZAFClassObject> classObject;
    EXPECT_EQ(GetZAFClassObject(ZafClass::StandardMessage, IZAFClassObject::iid, classObject.putVoid()),
              S_OK);
    ClassId id = 0;
    classObject->GetClassId(&id);
    EXPECT_EQ(id, ZafClass::StandardMessage);
    COMPtr<IUnknown> none;
    // No class object has this id, so the factory's E_FAIL must come through unchanged and the
    // pointer must stay empty.
    EXPECT_EQ(GetZAFClassObject(0x80000099, IID_IUnknown, none.putVoid()), E_FAIL);
    EXPECT_FALSE(none);
}

TEST_F(FrameworkServicesTest, TheCommandClassIsFetchedFromTheObjectFactoryOnce)
{
    fw.factory.classObjects[ZafClass::CommandClass] =
        COMPtr<IUnknown>(static_cast<IZAFCommandClass *>(&gCommandClass));
    // Taken after the map has its reference, so an equal count at the end means the library added
    // none of its own.
    const ULONG refs = gCommandClass.refs;
    EXPECT_EQ(GetZAFCommandClass(), &gCommandClass);
    EXPECT_EQ(GetZAFCommandClass(), &gCommandClass);
    EXPECT_EQ(fw.factory.getClassObjectCalls, 1);
    EXPECT_EQ(gCommandClass.refs, refs) << "kept without a reference";
}

TEST_F(FrameworkServicesTest, CreateContainerMakesANewEmptyContainerWithOneReference)
{
    gContainersMade = 0;
    fw.factory.classObjects[ZafClass::MasterContainer] = COMPtr<IUnknown>(containerClass());
    // A value that is neither null nor valid shows that the call overwrites the pointer without
    // reading or releasing the old one.
    IContainer *container = reinterpret_cast<IContainer *>(0x1);
    // The function returns the address it was given, not the container.
    EXPECT_EQ(CreateContainer(&container), &container);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(static_cast<FakeContainer *>(container)->refs, 1u);
    EXPECT_EQ(static_cast<FakeContainer *>(container)->outer, nullptr);
    // The raw pointer owns the one reference, so it has to be released by hand; this deletes the
    // container.
    container->Release();

    std::vector<std::string> released;
    // The declaration order matters at the end of the test: the aggregated container goes first,
    // then the outer object, and the log that the outer object writes to goes last.
    COMPtr<IUnknown> outer(new LoggedObject(&released, "outer"));
    COMPtr<IContainer> aggregated;
    CreateContainerWithOuter(aggregated.put(), outer.get());
    ASSERT_TRUE(aggregated);
    EXPECT_EQ(static_cast<FakeContainer *>(aggregated.get())->outer, outer.get());
    EXPECT_EQ(gContainersMade, 2);
    // At most one lookup for two containers: none if the class object was already cached, one if
    // it was fetched here.
    EXPECT_LE(fw.factory.getClassObjectCalls, 1) << "the container class object is kept";
}

// Checks the request and not a finished history: the fake executor class refuses to create
// anything, so the result is empty both times, and asked shows that the second attempt got as far
// as the class object.
TEST_F(FrameworkServicesTest, CreateUndoHistoryAsksTheObjectFactoryForTheExecutorClass)
{
    EXPECT_FALSE(CreateUndoHistory()) << "no executor class registered";
    ClassId asked = 0;
    fw.factory.classObjects[ZafClass::Executor] = COMPtr<IUnknown>(
        new FakeClassObject(ZafClass::Executor, [&asked](IUnknown *, REFIID iid, void **out) {
            // Stores the class id only if IUndoHistory was the interface asked for, so the one
            // comparison below proves both that the creator ran and what it was asked for.
            asked = iid == IUndoHistory::iid ? ZafClass::Executor : 0;
            *out = nullptr;
            return E_NOINTERFACE;
        }));
    EXPECT_FALSE(CreateUndoHistory());
    EXPECT_EQ(asked, ZafClass::Executor) << "asked for IUndoHistory";
}

// The category goes into the high 16 bits and the index into the low 16. The second GUID gets
// category 1, so index 0x8001 gives 0x00010000 + 0x8001 = 0x00018001.
TEST_F(FrameworkServicesTest, MakeDynamicIdCombinesTheCategoryOfTheGuidWithTheIndex)
{
    constexpr GUID first = MakeGuid("{11111111-2222-3333-4444-555555555555}");
    constexpr GUID second = MakeGuid("{66666666-2222-3333-4444-555555555555}");
    DWORD id = 0;
    EXPECT_EQ(MakeDynamicId(&id, first, 7), &id);
    EXPECT_EQ(id, 0x00000007u);
    // The index has its top bit set on purpose: sign extension would spill into the category half
    // and give a different id.
    MakeDynamicId(&id, second, 0x8001);
    EXPECT_EQ(id, 0x00018001u) << "a new GUID takes the next free category";
    MakeDynamicId(&id, first, 3);
    EXPECT_EQ(id, 0x00000003u) << "the same GUID keeps its category";
    // Three calls with two GUIDs make three requests, so the helper does not cache categories.
    EXPECT_EQ(fw.ids.asked.size(), 3u) << "asked on every call";
}

TEST_F(FrameworkServicesTest, TheKestraneCategoryIsAskedForOnceAndAlwaysTheSame)
{
    // Taking category 0 for another GUID pushes the family to 1. That tells a real answer from the
    // 0 that is given when no framework is published.
    fw.ids.categories[MakeGuid("{00000000-0000-0000-0000-000000000001}")] = 0;
    // Start values that the factory does not hand out here, so a call that failed to write its
    // result would be noticed.
    WORD first = 0xFFFF;
    WORD second = 0xFFFF;
    EXPECT_EQ(GetKestraneIdCategory(&first), &first);
    GetKestraneIdCategory(&second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::count(fw.ids.asked.begin(), fw.ids.asked.end(), kKestraneFamily), 1);
    EXPECT_EQ(first, 1) << "the factory's answer for the core's GUID";
}

// Walks through the whole life of the caches: filled, still answering after Revoke, empty once
// forgotten, and filled again from the framework that is published next.
TEST_F(FrameworkServicesTest, ForgottenCachesAskTheFrameworkPublishedThen)
{
    fw.factory.classObjects[ZafClass::CommandClass] =
        COMPtr<IUnknown>(static_cast<IZAFCommandClass *>(&gCommandClass));
    WORD category = 0;
    ASSERT_EQ(GetEventMap(), &fw.eventMap);
    ASSERT_EQ(GetZAFCommandClass(), &gCommandClass);
    // Fills the category cache too; otherwise the check after forgetting would prove nothing about
    // it.
    GetKestraneIdCategory(&category);

    fw.Revoke();
    EXPECT_EQ(GetEventMap(), &fw.eventMap) << "kept until forgotten";
    ForgetFrameworkServices();
    EXPECT_EQ(GetEventMap(), nullptr);
    // The command class is still in the fake factory's map, but the library cannot reach the
    // factory without a published framework.
    EXPECT_EQ(GetZAFCommandClass(), nullptr);
    category = 0xFFFF;
    GetKestraneIdCategory(&category);
    EXPECT_EQ(category, 0) << "no framework, no category";

    // Clears the three records so that the counts below cover only requests made after publishing
    // again.
    fw.object.asked.clear();
    fw.factory.getClassObjectCalls = 0;
    fw.ids.asked.clear();
    fw.Publish();
    EXPECT_EQ(GetEventMap(), &fw.eventMap);
    EXPECT_EQ(fw.object.asked[IZAFEventMap::iid], 1);
    EXPECT_EQ(GetZAFCommandClass(), &gCommandClass);
    EXPECT_EQ(fw.factory.getClassObjectCalls, 1);
    GetKestraneIdCategory(&category);
    // One new request shows that the category was forgotten along with the pointers and asked for
    // again.
    EXPECT_EQ(std::count(fw.ids.asked.begin(), fw.ids.asked.end(), kKestraneFamily), 1);
}
