// The master container: positions and store handles, notifications, lookups, validators, members,
// shutdown and the class object.

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/containers/ContainerTestObjects.h"
#include "tests/zafcore/stream/StreamTestSupport.h"

#include "zafcore/containers/COMMasterIndex.h"

#include <gtest/gtest.h>

namespace {
using namespace containers_test;
using Names = std::vector<std::string>;

// A master container with one named item for each name, plus an observer. The observer is added
// after the items, so its log starts empty and holds only what the test itself causes. The items
// vector keeps its own references, so an item can still be examined after the container has
// dropped it.
struct Filled
{
    COMPtr<IContainer> container = NewMasterContainer();
    std::vector<COMPtr<NamedItem>> items;
    COMPtr<LoggingObserver> observer{new LoggingObserver};

    explicit Filled(const Names &names)
    {
        for (const std::string &name : names)
        {
            items.push_back(MakeItem(name));
            container->Append(Identity(items.back().get()));
        }
        container->AddObserver(observer.get());
    }
    // Counts in the order of creation, not by current position: item(2) stays the third name even
    // after the container has moved or removed it.
    IUnknown *item(std::size_t i) const { return Identity(items[i].get()); }
};
} // namespace

// Positions and store handles are separate numbers. Deleting B at position 1 closes the gap in the
// positions, so C moves to 1, but it leaves handle 1 free in the store. D is then appended at
// position 2 and takes handle 1.
TEST(COMMasterIndex, ANewObjectTakesTheFreedStoreSlotButTheLastPosition)
{
    Filled f({"A", "B", "C"});
    ASSERT_EQ(f.container->Delete(1), S_OK);
    COMPtr<NamedItem> d = MakeItem("D");
    ASSERT_EQ(f.container->Append(Identity(d.get())), S_OK);

    EXPECT_EQ(NamesIn(f.container.get()), (Names{"A", "C", "D"}));
    LONG position = -1;
    EXPECT_EQ(f.container->IndexOf(Identity(d.get()), &position), S_OK);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(d->handle, 1u) << "D took B's store slot";
    EXPECT_EQ(f.items[1]->dataBase, nullptr) << "B was told it left";
    // One call when B joined the container and one when it left.
    EXPECT_EQ(f.items[1]->dataBaseCalls, 2);

    // The store's change notice names the handle; observers hear the position.
    COMPtr<IObjectDataBase> dataBase = QueryAs<IObjectDataBase>(f.container.get());
    ASSERT_TRUE(dataBase);
    EXPECT_EQ(d->dataBase, dataBase.get());
    f.observer->log.clear();
    // Handle 1 belongs to D, which stands at position 2, so the observer hears "changed 2 42".
    // Passing the handle on unchanged would name C instead.
    EXPECT_EQ(dataBase->NotifyChanged(1, 0x42), S_OK);
    EXPECT_EQ(dataBase->NotifyChanged(7, 0x42), S_OK) << "an unknown handle concerns nobody";
    EXPECT_EQ(f.observer->log, (Names{"changed 2 42"}));

    // With slots 0 and 2 free, the highest is taken first.
    f.container->Delete(0);
    // The first call removed A with handle 0 and moved C to position 0, so the same call now
    // removes C with handle 2. D stays with handle 1.
    f.container->Delete(0);
    COMPtr<NamedItem> e = MakeItem("E");
    COMPtr<NamedItem> g = MakeItem("G");
    f.container->Append(Identity(e.get()));
    f.container->Append(Identity(g.get()));
    EXPECT_EQ(e->handle, 2u);
    EXPECT_EQ(g->handle, 0u);
    EXPECT_EQ(NamesIn(f.container.get()), (Names{"D", "E", "G"}));
}

TEST(COMMasterIndex, InsertAtTakesPositionsUpToTheCountAndMinusOneForTheEnd)
{
    struct Case
    {
        const char *name;
        LONG position;
        HRESULT answer;
        Names names;
    } cases[] = {
        {"-1 appends", -1, S_OK, {"a", "b", "c", "X"}},  {"the count appends", 3, S_OK, {"a", "b", "c", "X"}},
        {"0 goes first", 0, S_OK, {"X", "a", "b", "c"}}, {"inside", 2, S_OK, {"a", "b", "X", "c"}},
        {"past the count", 4, E_FAIL, {"a", "b", "c"}},  {"another negative", -2, E_FAIL, {"a", "b", "c"}},
    };
    // Each case gets a new container, since a successful insert changes both the contents and the
    // log.
    for (const Case &c : cases)
    {
        Filled f({"a", "b", "c"});
        COMPtr<NamedItem> x = MakeItem("X");
        EXPECT_EQ(f.container->InsertAt(c.position, Identity(x.get())), c.answer) << c.name;
        EXPECT_EQ(NamesIn(f.container.get()), c.names) << c.name;
        // A successful insert is told exactly once and a refused one not at all.
        EXPECT_EQ(f.observer->log.size(), c.answer == S_OK ? 1u : 0u) << c.name;
    }
}

TEST(COMMasterIndex, NestedSuspensionsEndInOneReset)
{
    Filled f({});
    // Argument 0 suspends and 1 resumes. Calls are counted, so two suspensions need two resumes
    // before observers hear anything.
    f.container->SuspendNotifications(0);
    f.container->SuspendNotifications(0);
    // The items are temporaries, so after each statement only the container keeps them alive.
    for (const char *name : {"a", "b", "c"})
        f.container->Append(Identity(MakeItem(name).get()));
    f.container->SuspendNotifications(1);
    EXPECT_TRUE(f.observer->log.empty()) << "still suspended once";
    // The last resume replaces the three missed insertions with a single reset.
    f.container->SuspendNotifications(1);
    EXPECT_EQ(f.observer->log, (Names{"reset"}));
    f.container->SuspendNotifications(1);
    EXPECT_EQ(f.observer->log, (Names{"reset"})) << "a resume too many does nothing";
    EXPECT_EQ(NamesIn(f.container.get()), (Names{"a", "b", "c"}));
}

// A swap is told as one change for each of the two positions, and a replacement as one change, all
// with the flag 80000000. A change announced by the caller keeps the caller's own flag, here 5. Of
// the two resets at the end, the first comes from NotifyReset and the second from Clear.
TEST(COMMasterIndex, ObserversHearEachChangeWithItsPosition)
{
    Filled f({"a", "b", "c"});
    COMPtr<NamedItem> x = MakeItem("x");
    f.container->Append(Identity(x.get()));
    f.container->Swap(0, 2);
    f.container->Replace(1, Identity(MakeItem("y").get()));
    f.container->Remove(Identity(x.get()));
    f.container->NotifyChanged(0, 5);
    f.container->NotifyReset();
    f.container->Clear();
    EXPECT_EQ(f.observer->log, (Names{"inserted 3 x", "changed 0 80000000", "changed 2 80000000",
                                      "changed 1 80000000", "removed 3 x", "changed 0 5", "reset", "reset"}));
    EXPECT_EQ(f.observer->lastContainer, f.container.get());
}

TEST(COMMasterIndex, PositionsPastTheEndAreRefused)
{
    Filled f({"a", "b", "c"});
    COMPtr<IUnknown> out;
    void *typed = nullptr;
    // The start position goes in through a pointer, hence the named constant. Position 4 is past
    // the last of three items.
    const DWORD four = 4;
    EXPECT_EQ(f.container->Detach(3, out.put()), E_FAIL);
    EXPECT_EQ(out.get(), nullptr);
    EXPECT_EQ(f.container->GetItem(3, out.put()), E_FAIL);
    EXPECT_EQ(f.container->GetItemAs(3, INameableObject::iid, &typed), E_FAIL);
    EXPECT_EQ(f.container->Delete(3), E_FAIL);
    EXPECT_EQ(f.container->Replace(3, f.item(0)), E_FAIL);
    EXPECT_EQ(f.container->NotifyChanged(3, 1), E_FAIL);
    EXPECT_EQ(f.container->DeleteRun(2, &four), E_FAIL);
    // The result does not tell whether a swap took place; only the unchanged names and the empty
    // log show that it was refused.
    EXPECT_EQ(f.container->Swap(0, 3), S_OK) << "a refused swap still answers S_OK";
    EXPECT_EQ(NamesIn(f.container.get()), (Names{"a", "b", "c"}));
    EXPECT_TRUE(f.observer->log.empty());
}

// The run starts at the given position and goes towards 0: three from 4 removes 4, 3 and 2 and
// leaves "0", "1" and "5". Three from 1 would need a position below 0, so the whole call is
// refused and nothing is removed. With a count of 0 the start is not refused even when it is past
// the end, as 9 is here.
TEST(COMMasterIndex, DeleteRunRemovesDownwardsWithOneReset)
{
    struct Case
    {
        const char *name;
        DWORD count;
        DWORD from;
        HRESULT answer;
        Names names;
    } cases[] = {
        {"three from 4", 3, 4, S_OK, {"0", "1", "5"}},
        {"none", 0, 9, S_OK, {"0", "1", "2", "3", "4", "5"}},
        {"all from the last", 6, 5, S_OK, {}},
        {"more than there are below", 3, 1, E_FAIL, {"0", "1", "2", "3", "4", "5"}},
    };
    for (const Case &c : cases)
    {
        Filled f({"0", "1", "2", "3", "4", "5"});
        EXPECT_EQ(f.container->DeleteRun(c.count, &c.from), c.answer) << c.name;
        EXPECT_EQ(NamesIn(f.container.get()), c.names) << c.name;
        // A reset is due only when something was really removed; an empty run succeeds in silence.
        const Names expected = c.answer == S_OK && c.count > 0 ? Names{"reset"} : Names{};
        EXPECT_EQ(f.observer->log, expected) << c.name;
    }
}

TEST(COMMasterIndex, DetachRemoveAndDeleteHandOutOrDropTheObject)
{
    Filled f({"a", "b", "c"});
    COMPtr<IUnknown> detached;
    EXPECT_EQ(f.container->Detach(1, detached.put()), S_OK);
    EXPECT_EQ(detached.get(), f.item(1));
    COMPtr<NamedItem> stranger = MakeItem("s");
    EXPECT_EQ(f.container->Remove(Identity(stranger.get())), S_FALSE);
    // This interface pointer may differ in address from the IUnknown pointer that was appended, so
    // the container has to compare the identity of the object and not the raw pointer.
    EXPECT_EQ(f.container->Remove(static_cast<INameableObject *>(f.items[2].get())), S_OK)
        << "any face of the object names it";
    EXPECT_EQ(f.container->Delete(0), S_OK);
    EXPECT_EQ(NamesIn(f.container.get()), Names{});
    // Positions are those at the moment of removal. Once b has left position 1, c moves there, so
    // it too is reported as removed from 1.
    EXPECT_EQ(f.observer->log, (Names{"removed 1 b", "removed 1 c", "removed 0 a"}));
    EXPECT_EQ(CountOf(f.item(0)), 1u) << "the container let go";
}

// A container may hold positions without an object, shown as "-" by NamesIn. SetCount adds them at
// the end, and reading one succeeds with a null pointer, so S_OK from GetItemAs does not promise
// an object.
TEST(COMMasterIndex, EmptyPositionsFromSetCount)
{
    Filled f({"a"});
    EXPECT_EQ(f.container->SetCount(3), S_OK);
    EXPECT_EQ(NamesIn(f.container.get()), (Names{"a", "-", "-"}));
    // Starts as a non-null value, so the null checked below must have been written by the call.
    void *typed = &typed;
    EXPECT_EQ(f.container->GetItemAs(2, INameableObject::iid, &typed), S_OK);
    EXPECT_EQ(typed, nullptr);
    COMPtr<IUnknown> detached;
    EXPECT_EQ(f.container->Detach(1, detached.put()), S_OK);
    EXPECT_EQ(detached.get(), nullptr);
    // Two positions are left and a count of 1 is asked for. Nothing is cut off, yet observers
    // still hear a reset, the last entry of the log.
    EXPECT_EQ(f.container->SetCount(1), S_OK) << "a smaller count removes nothing";
    EXPECT_EQ(NamesIn(f.container.get()), (Names{"a", "-"}));
    EXPECT_EQ(f.observer->log, (Names{"reset", "removed 1 -", "reset"}));
}

TEST(COMMasterIndex, LookupsFindTheFirstMatch)
{
    Filled f({"a", "b", "B", "b"});
    DWORD position = 99;
    COMPtr<IUnknown> found;
    COMPtr<FunctionPredicate> none(new FunctionPredicate([](IUnknown *) { return false; }));
    // FindFirst answers S_OK and position 0 even when nothing matches, so only the null object
    // tells this apart from a match at position 0. FindFirstAs reports the same outcome as
    // S_FALSE.
    EXPECT_EQ(f.container->FindFirst(none.get(), &position, found.put()), S_OK);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(found.get(), nullptr);
    COMPtr<INameableObject> nameable;
    EXPECT_EQ(f.container->FindFirstAs(none.get(), INameableObject::iid, &position, nameable.putVoid()),
              S_FALSE);
    EXPECT_EQ(nameable.get(), nullptr);

    // The comparison is exact, so lower-case "b" at position 1 is passed over and "B" at position
    // 2 is found.
    COMPtr<FunctionPredicate> upper(new FunctionPredicate(
        [](IUnknown *o) { return QueryAs<INameableObject>(o)->GetName()->narrow() == "B"; }));
    EXPECT_EQ(f.container->FindFirstAs(upper.get(), INameableObject::iid, &position, nameable.putVoid()),
              S_OK);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(nameable.get(), static_cast<INameableObject *>(f.items[2].get()));

    ORX::String b("b");
    // Two items are named "b", at positions 1 and 3; the lower position wins.
    EXPECT_EQ(f.container->FindByName(&b, nameable.put()), S_OK);
    EXPECT_EQ(nameable.get(), static_cast<INameableObject *>(f.items[1].get())) << "exact text, first match";
    ORX::String missing("c");
    EXPECT_EQ(f.container->FindByName(&missing, nameable.put()), S_OK);
    EXPECT_EQ(nameable.get(), nullptr);

    LONG at = 0;
    EXPECT_EQ(f.container->IndexOf(nullptr, &at), E_FAIL);
    // IndexOf looks for the object and not for its name: a new item that is also called "b" is not
    // in the container. That is no error but S_OK with position -1, while a null object gets
    // E_FAIL.
    EXPECT_EQ(f.container->IndexOf(Identity(MakeItem("b").get()), &at), S_OK);
    EXPECT_EQ(at, -1);
}

TEST(COMMasterIndex, ValidatorsAreAskedAndMayRefuse)
{
    Filled f({"a", "b"});
    COMPtr<TestValidator> validator(new TestValidator);
    ASSERT_EQ(f.container->AddValidator(validator.get()), S_OK);
    // Everything is refused at first, so each call below has to leave both the contents and the
    // observer's log untouched.
    validator->refuseInsert = validator->refuseRemove = validator->refuseReplace = validator->refuseSwap =
        true;
    COMPtr<NamedItem> x = MakeItem("x");
    COMPtr<IUnknown> out;
    EXPECT_EQ(f.container->Append(Identity(x.get())), E_FAIL);
    EXPECT_EQ(f.container->InsertAt(0, Identity(x.get())), E_FAIL);
    EXPECT_EQ(f.container->Replace(0, Identity(x.get())), E_FAIL);
    EXPECT_EQ(f.container->Detach(1, out.put()), E_FAIL);
    EXPECT_EQ(f.container->Remove(f.item(0)), E_FAIL);
    // As with Swap, the refusal does not show in the result, so a caller cannot rely on S_OK to
    // know that the item is gone.
    EXPECT_EQ(f.container->Delete(0), S_OK) << "Delete answers S_OK all the same";
    EXPECT_EQ(f.container->Swap(0, 1), S_OK);
    EXPECT_EQ(NamesIn(f.container.get()), (Names{"a", "b"}));
    EXPECT_TRUE(f.observer->log.empty());
    // An append asks about the position the item would take, here 2. The entry "remove 0" stands
    // twice, once for Remove and once for Delete.
    EXPECT_EQ(validator->log,
              (Names{"insert 2", "insert 0", "replace 0", "remove 1", "remove 0", "remove 0", "swap 0 1"}));

    // The refusal is not remembered: the same object is accepted as soon as the validator allows
    // it.
    validator->refuseInsert = false;
    EXPECT_EQ(f.container->Append(Identity(x.get())), S_OK);
    EXPECT_EQ(NamesIn(f.container.get()), (Names{"a", "b", "x"}));
}

// Append and InsertAt with -1 both pass the object to the initializer, while an insertion at
// position 0 does not. After SetInitializer(nullptr) appended objects are no longer shown to it,
// so the count stays at 2.
TEST(COMMasterIndex, TheInitializerSeesAppendedObjectsOnly)
{
    Filled f({});
    COMPtr<TestInitializer> initializer(new TestInitializer);
    ASSERT_EQ(f.container->SetInitializer(initializer.get()), S_OK);
    f.container->Append(Identity(MakeItem("appended").get()));
    f.container->InsertAt(0, Identity(MakeItem("inserted").get()));
    f.container->InsertAt(-1, Identity(MakeItem("at the end").get()));
    EXPECT_EQ(initializer->initialized, (Names{"appended", "at the end"}));
    EXPECT_EQ(f.container->SetInitializer(nullptr), S_OK);
    f.container->Append(Identity(MakeItem("later").get()));
    EXPECT_EQ(initializer->initialized.size(), 2u);
}

TEST(COMMasterIndex, MembersKnowTheirContainerBeforeItsObserversHear)
{
    Filled f({});
    COMPtr<NamedItem> item = MakeItem("m");
    bool knewOnInsert = false;
    bool forgotOnRemove = false;
    // Runs in the middle of the container's notification, so it sees what the item knows at that
    // very moment. It reads the last log entry, so the observer has to write its entry before it
    // calls this function.
    f.observer->onNotify = [&] {
        if (f.observer->log.back() == "inserted 0 m")
            knewOnInsert = item->dataBase != nullptr;
        if (f.observer->log.back() == "removed 0 m")
            forgotOnRemove = item->dataBase == nullptr;
    };
    f.container->Append(Identity(item.get()));
    f.container->Delete(0);
    // These flags fail if the container tells its observers before it tells the item that it
    // joined or left.
    EXPECT_TRUE(knewOnInsert);
    EXPECT_TRUE(forgotOnRemove);

    // Objects that outlive their container are told when it clears or goes.
    COMPtr<NamedItem> kept = MakeItem("k");
    f.container->Append(Identity(kept.get()));
    f.container->Clear();
    EXPECT_EQ(kept->dataBase, nullptr);
    f.container->Append(Identity(kept.get()));
    // The last reference to the container, so this destroys it. The item must lose its pointer to
    // the store here, or it would keep one to an object that no longer exists.
    f.container.reset();
    EXPECT_EQ(kept->dataBase, nullptr);
    EXPECT_EQ(CountOf(Identity(kept.get())), 1u);
}

TEST(COMMasterIndex, ShutdownReleasesEverythingAndStaysSilent)
{
    Filled f({"a", "b"});
    COMPtr<TestValidator> validator(new TestValidator);
    f.container->AddValidator(validator.get());
    // One reference is the test's and one the container's; Shutdown has to give back the second.
    EXPECT_EQ(CountOf(validator.get()), 2u);
    EXPECT_EQ(f.container->Shutdown(), S_OK);
    EXPECT_TRUE(f.items[0]->referencesReleased);
    EXPECT_TRUE(f.items[1]->referencesReleased);
    EXPECT_EQ(CountOf(validator.get()), 1u);
    EXPECT_EQ(CountOf(f.observer.get()), 1u);
    EXPECT_EQ(NamesIn(f.container.get()), Names{});
    // Shutdown empties the container without a removal or a reset being told.
    EXPECT_TRUE(f.observer->log.empty());

    COMPtr<LoggingObserver> late(new LoggingObserver);
    f.container->AddObserver(late.get());
    // An observer can still be added after Shutdown, but this resume does not lift the suspension,
    // so the append that follows goes unheard.
    f.container->SuspendNotifications(1);
    f.container->Append(Identity(MakeItem("c").get()));
    EXPECT_TRUE(late->log.empty()) << "suspended for good";
}

// The container holds one reference to each observer, so the second one counts 2 while it is
// registered and 1 afterwards.
TEST(COMMasterIndex, ObserversComeAndGoWithAReferenceEach)
{
    Filled f({"a"});
    COMPtr<LoggingObserver> second(new LoggingObserver);
    f.container->AddObserver(second.get());
    EXPECT_EQ(CountOf(second.get()), 2u);
    // The first observer removes the second while it is told; the second hears nothing more.
    f.observer->onNotify = [&] { f.container->RemoveObserver(second.get()); };
    f.container->Append(Identity(MakeItem("b").get()));
    EXPECT_TRUE(second->log.empty());
    EXPECT_EQ(CountOf(second.get()), 1u);
    // It was already removed from within the notification, so a second removal finds nothing.
    EXPECT_EQ(f.container->RemoveObserver(second.get()), E_FAIL);
}

TEST(COMMasterIndex, TheEnumeratorReadsLivePositionsAndKeepsTheContainer)
{
    Filled f({"a", "b", "c"});
    COMPtr<IEnumUnknown> items;
    ASSERT_EQ(f.container->EnumItems(items.put()), S_OK);
    IUnknown *got[2] = {};
    ULONG fetched = 0;
    EXPECT_EQ(items->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0], f.item(0));
    // Next hands out counted references, so the test has to release each one it received, or the
    // item counts would stay too high.
    got[0]->Release();
    got[1]->Release();
    f.container->Append(Identity(MakeItem("d").get()));
    // The test's reference is gone, and the enumerator alone keeps the container alive for the
    // calls below.
    f.container.reset();
    EXPECT_EQ(items->Next(2, got, &fetched), S_OK) << "c, then d appended after the enumerator was made";
    EXPECT_EQ(got[0], f.item(2));
    got[0]->Release();
    got[1]->Release();
    // The fetched count may be left out only when a single item is asked for. With one item the
    // result is enough, S_FALSE at the end; with two the caller could not tell how many arrived,
    // so the answer is E_POINTER.
    EXPECT_EQ(items->Next(1, got, nullptr), S_FALSE);
    EXPECT_EQ(items->Next(2, got, nullptr), E_POINTER);
    EXPECT_EQ(items->Reset(), S_OK);
    // After the reset there are four items ahead, one fewer than the five to skip.
    EXPECT_EQ(items->Skip(5), S_FALSE);
}

TEST(COMMasterIndex, TheClassObjectMakesEmptyMastersAlone)
{
    COMPtr<IPersistClassObject> masters(new ZAFPersistClass<COMMasterIndex>(ZafClass::MasterContainer));
    // Serves as the outer object of an aggregation. Masters cannot be part of another object, so a
    // non-null outer is refused.
    TestController outer;
    COMPtr<IContainer> container;
    EXPECT_EQ(masters->CreateInstance(&outer, IContainer::iid, container.putVoid()), E_FAIL);
    ASSERT_EQ(masters->CreateInstance(nullptr, IContainer::iid, container.putVoid()), S_OK);
    // Starts at 9 so that the zero below must come from GetCount.
    DWORD count = 9;
    container->GetCount(&count);
    EXPECT_EQ(count, 0u);
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(container.get());
    ClassId id = 0;
    EXPECT_EQ(persist->GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::MasterContainer);
    EXPECT_EQ(container->SetComparer(nullptr), E_FAIL);
}

// The previous item "old" is dropped and the container ends up with as many items as the factory
// counts class objects. Observers hear one reset and not one notice for each item.
TEST(COMMasterIndex, FillWithClassObjectsListsTheRegistryWithOneReset)
{
    IObjectFactory *factory = TestFramework();
    Filled f({"old"});
    EXPECT_EQ(f.container->FillWithClassObjects(nullptr), S_OK);
    DWORD registered = 0;
    factory->CountClassObjects(nullptr, &registered);
    DWORD count = 0;
    f.container->GetCount(&count);
    EXPECT_EQ(count, registered);
    EXPECT_GT(count, 0u);
    COMPtr<IZAFClassObject> first;
    EXPECT_EQ(f.container->GetItemAs(0, IZAFClassObject::iid, first.putVoid()), S_OK);
    EXPECT_TRUE(first);
    EXPECT_EQ(f.observer->log, (Names{"reset"}));
}

namespace {
// A stream world that knows master containers and named items.
class ContainerWorld : public StreamWorld
{
public:
    // Both classes go into the factory of this world, so that masters and the named items inside
    // them can be made again when a stream is read.
    ContainerWorld()
    {
        COMPtr<IUnknown> masters(new ZAFPersistClass<COMMasterIndex>(ZafClass::MasterContainer));
        Factory()->RegisterClassObject(masters.get());
        COMPtr<IUnknown> items(new ZAFPersistClass<NamedItem>(kNamedItemClass));
        Factory()->RegisterClassObject(items.get());
    }
    // The values of a container's items in position order (0xFFFFFFFF for an empty position).
    static std::vector<DWORD> ValuesIn(IContainer *container)
    {
        std::vector<DWORD> values;
        DWORD count = 0;
        container->GetCount(&count);
        for (DWORD position = 0; position < count; ++position)
        {
            // Stays null for an empty position. The cast further down holds only for NamedItem
            // objects, so use this function just for containers filled with those.
            COMPtr<IPersistObject> item;
            container->GetItemAs(position, IPersistObject::iid, item.putVoid());
            values.push_back(item ? static_cast<NamedItem *>(item.get())->value : 0xFFFFFFFF);
        }
        return values;
    }
};

// The items have empty names and are told apart by value. Only the container holds them once this
// function returns.
COMPtr<IContainer> MasterOf(std::initializer_list<DWORD> values)
{
    COMPtr<IContainer> container = NewMasterContainer();
    for (DWORD value : values)
        container->Append(Identity(MakeItem("", value).get()));
    return container;
}

// The bytes of a master container of two items (7 and 9) written as a shared object.
const std::string kTwoItems = Hex("AA AA 09 55  03 00 00 00  00 00 00 00  48 00 00 00" // header
                                  "01 00 00 80  1D 00 00 80"                           // master
                                  "01 00 00 00  02 00 00 00  FE FF FF FF"              // version, count
                                  "02 00 00 80  01 F0 00 80  07 00 00 00  28 00 00 00" // item 7
                                  "03 00 00 80  01 F0 00 80  09 00 00 00  38 00 00 00" // item 9
                                  "14 00 00 00"                                        // master's trailer
                                  "01 00 00 00  03 00 00 00  FD FF FF FF"              // object table
                                  "01 00 00 00  10 00 00 00  34 00 00 00  00 00 00 00"
                                  "01 00 00 00  24 00 00 00  0C 00 00 00  00 00 00 00"
                                  "01 00 00 00  34 00 00 00  0C 00 00 00  00 00 00 00"
                                  "01 00 00 00  FF FF FF FF  07 00 00 00" // extensions
                                  "44 65 66 61 75 6C 74");                // "Default"
} // namespace

TEST(COMMasterIndexStream, ASavedMasterIsItsCountedObjectsInOrder)
{
    ContainerWorld world;
    COMPtr<IContainer> master = MasterOf({7, 9});
    // Compares whole streams byte for byte, so a change in the layout of the format shows up here.
    // After the version the master writes its count and a check word, 2 and 0xFFFFFFFE, which add
    // up to zero in 32 bits.
    const std::string bytes = world.Write([&](IBinOutStream *out) { out->WriteSharedObject(master.get()); });
    EXPECT_TRUE(SameBytes(bytes, kTwoItems));
}

TEST(COMMasterIndexStream, AMasterComesBackWithSharedAndEmptyPositions)
{
    ContainerWorld world;
    COMPtr<IContainer> master = MasterOf({1, 2});
    COMPtr<IUnknown> first;
    master->GetItem(0, first.put());
    // The first item now stands at positions 0 and 2, and SetCount then adds an empty position 3.
    // All three kinds of entry have to survive the round trip: an object, a repeated object and
    // none at all.
    master->Append(first.get());
    master->SetCount(4);
    const std::string bytes = world.Write([&](IBinOutStream *out) { out->WriteSharedObject(master.get()); });

    COMPtr<IBinInStream> in = world.Open(bytes);
    ASSERT_TRUE(in);
    COMPtr<IContainer> loaded;
    ASSERT_EQ(in->ReadSharedObject(IContainer::iid, loaded.putVoid()), S_OK);
    EXPECT_EQ(ContainerWorld::ValuesIn(loaded.get()), (std::vector<DWORD>{1, 2, 1, 0xFFFFFFFF}));
    COMPtr<IUnknown> at0, at2;
    loaded->GetItem(0, at0.put());
    loaded->GetItem(2, at2.put());
    // Equal values alone could come from two copies; equal identities show that the object was
    // read back once and shared.
    EXPECT_EQ(at0.get(), at2.get()) << "one object, shown twice";
}

TEST(COMMasterIndexStream, LoadingReplacesTheContentsWithOneReset)
{
    ContainerWorld world;
    COMPtr<IContainer> saved = MasterOf({4, 5, 6});
    // Save writes the fields of the master straight to the stream, without the shared-object
    // wrapping, so Load can read them into a container that already exists and has an observer.
    const std::string bytes =
        world.Write([&](IBinOutStream *out) { QueryAs<IPersistObject>(saved.get())->Save(out); });

    COMPtr<IContainer> target = MasterOf({1});
    COMPtr<LoggingObserver> observer(new LoggingObserver);
    target->AddObserver(observer.get());
    COMPtr<IBinInStream> in = world.Open(bytes);
    ASSERT_TRUE(in);
    EXPECT_EQ(QueryAs<IPersistObject>(target.get())->Load(in.get()), S_OK);
    EXPECT_EQ(ContainerWorld::ValuesIn(target.get()), (std::vector<DWORD>{4, 5, 6}));
    // The old item and the three new ones are not told one by one.
    EXPECT_EQ(observer->log, (Names{"reset"}));
}

TEST(COMMasterIndexStream, ADamagedMasterFailsAndChangesNothing)
{
    // Joins 32-bit words into the field bytes of a master: version, count, check word, then one
    // word for each object.
    auto words = [](std::initializer_list<DWORD> values) {
        Bytes fields;
        for (DWORD value : values)
            fields.u32(value);
        return fields.str();
    };
    // Saved fields of a master (no objects): the stream's header, then the words.
    struct Case
    {
        const char *name;
        // Count and check word must add up to zero in 32 bits. Count 2 needs 0xFFFFFFFE, so
        // 0xFFFFFFFF is refused. The pairs 0xFFFFFFFF with 1 and 3 with 0xFFFFFFFD do match, so
        // there the load has to fail later, when the objects run out.
        std::string fields;
    } cases[] = {
        {"ends before the count", words({1})},
        {"ends before the check word", words({1, 2})},
        {"a check word that does not match", words({1, 2, 0xFFFFFFFF})},
        {"the largest count and its check, then nothing", words({1, 0xFFFFFFFF, 1})},
        {"a count larger than the objects that follow", words({1, 3, 0xFFFFFFFD, 0, 0})},
    };
    ContainerWorld world;
    for (const Case &c : cases)
    {
        const std::string bytes = world.Write([&](IBinOutStream *out) {
            out->WriteBytes(c.fields.data(), static_cast<DWORD>(c.fields.size()));
        });
        COMPtr<IContainer> target = MasterOf({1});
        COMPtr<LoggingObserver> observer(new LoggingObserver);
        target->AddObserver(observer.get());
        COMPtr<IBinInStream> in = world.Open(bytes);
        ASSERT_TRUE(in) << c.name;
        EXPECT_TRUE(FAILED(QueryAs<IPersistObject>(target.get())->Load(in.get()))) << c.name;
        // The old item must still be there after a failure, so a load may not clear or tell
        // anything until all the objects have been read.
        EXPECT_EQ(ContainerWorld::ValuesIn(target.get()), (std::vector<DWORD>{1})) << c.name;
        EXPECT_TRUE(observer->log.empty()) << c.name;
    }
}

TEST(COMMasterIndexStream, ADamagedMasterOnAStreamIsNotHandedOut)
{
    // The two-item stream with another count and check word at offsets 28 and 32.
    struct Case
    {
        const char *name;
        DWORD count;
        // In the last two cases the check word fits the count: 3 + 0xFFFFFFFD and 0x7FFFFFFF +
        // 0x80000001 both come to zero in 32 bits. The count alone is wrong, since only two items
        // follow it.
        DWORD check;
    } cases[] = {
        {"a check word that does not match", 2, 0xFFFFFFFF},
        {"a count one too large", 3, 0xFFFFFFFD},
        {"a huge count with its check", 0x7FFFFFFF, 0x80000001},
    };
    ContainerWorld world;
    for (const Case &c : cases)
    {
        // The header takes 16 bytes, the start of the master 8 and its version 4, which puts the
        // count at 28 and the check word at 32. The original bytes go on at 36.
        const std::string bytes =
            kTwoItems.substr(0, 28) + Bytes().u32(c.count).u32(c.check).str() + kTwoItems.substr(36);
        COMPtr<IBinInStream> in = world.Open(bytes);
        ASSERT_TRUE(in) << c.name;
        COMPtr<IContainer> loaded;
        EXPECT_TRUE(FAILED(in->ReadSharedObject(IContainer::iid, loaded.putVoid()))) << c.name;
        // A failed read must leave the out pointer null, so that no half-filled container reaches
        // the caller.
        EXPECT_FALSE(loaded) << c.name;
    }
}
