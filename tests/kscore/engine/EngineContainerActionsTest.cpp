// The undoable add and remove of the engine's own containers, on a real engine: do, undo, redo and the
// references the actions hold, and actions whose container call fails.

#include "kscore/engine/EngineContainerActions.h"
#include "kscore/engine/DMXInStepSource.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/ISubMasterPage.h"
#include "kscore/model/Location.h"
#include "kscore/model/PlotGroup.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Container = EngineContainers::Container;

// The references an object holds now, read without changing them.
ULONG Refs(IUnknown *object)
{
    // Release returns the count left after its own drop, so the pair reports the count as it
    // stood: with two holders it goes to 3 and back, and 2 is returned. The caller must hold a
    // reference of its own, or this Release would be the last one and destroy the object.
    object->AddRef();
    return object->Release();
}

// Refuses every insertion and removal while refusing is on.
class Refuser final : public ComObject<IContainerValidator>
{
public:
    // A refusal is S_FALSE, which SUCCEEDED counts as success, so only a comparison with S_OK
    // tells the two answers apart.
    HRESULT CanInsert(IContainer *, DWORD, IUnknown *) override { return refusing ? S_FALSE : S_OK; }
    HRESULT CanRemove(IContainer *, DWORD, IUnknown *) override { return refusing ? S_FALSE : S_OK; }
    // Replacing and swapping pass whatever the flag says; the flag governs only the two calls
    // above.
    HRESULT CanReplace(IContainer *, DWORD, IUnknown *, IUnknown *) override { return S_OK; }
    HRESULT CanSwap(IContainer *, DWORD, IUnknown *, DWORD, IUnknown *) override { return S_OK; }
    // Starts on, so a test has to switch it off before it can fill the container it guards.
    bool refusing = true;
};

// A new object of one of the engine's kinds, as its identity.
using Maker = std::function<COMPtr<IUnknown>(LightingEngine &)>;

// The scene gets no channel map, so one found on it later was given to it afterwards. The makers
// return the identity because a COM object may show a different pointer for each of its
// interfaces, and the tests compare plain pointers.
const Maker kEffect = [](LightingEngine &) { return Identity(static_cast<IScene *>(new Scene(nullptr))); };
const Maker kProfile = [](LightingEngine &) { return Identity(static_cast<IProfile *>(new Profile(50))); };
const Maker kPlotGroup = [](LightingEngine &) {
    return Identity(static_cast<IPersistObject *>(new PlotGroup));
};
const Maker kLocation = [](LightingEngine &) {
    return Identity(static_cast<ILocation *>(new Location(ORX::String("Downstage"))));
};
const Maker kStepSource = [](LightingEngine &) {
    // Create's result is a temporary that lives to the end of the full expression, so Identity has
    // its own reference before the temporary lets go.
    return Identity(
        static_cast<IStepSource *>(DMXInStepSource::Create(ORX::String("Cue light"), 0x1234).get()));
};

// Gives each test a fresh engine on a fake clock and reads its containers by kind. The helpers
// drop the result codes and return a start value instead, so a failed read shows up as a wrong
// number or a null in the test's own comparison.
class EngineContainerActionsTest : public ModelTest
{
protected:
    // gtest calls this before the fixture's members are destroyed, so the engine shuts down while
    // its clock still exists.
    void TearDown() override { engine.Shutdown(); }

    // Hands out a plain pointer that nobody here releases; use it only while the engine lives.
    IContainer *Of(Container which) { return engine.Containers().Get(which); }
    DWORD Count(Container which)
    {
        DWORD count = 0;
        Of(which)->GetCount(&count);
        return count;
    }
    LONG PositionOf(Container which, IUnknown *object)
    {
        // -1 stands for "not in the container", and the tests compare with it directly. The result
        // is signed for that reason, so positions held as DWORD are cast before they are compared.
        LONG position = -1;
        Of(which)->IndexOf(object, &position);
        return position;
    }
    COMPtr<IUnknown> At(Container which, DWORD position)
    {
        // Stays null when the container gives nothing for the position, which lets a test compare
        // an empty position like any other.
        COMPtr<IUnknown> item;
        Of(which)->GetItem(position, item.put());
        return item;
    }
    // Fills the container with count new objects of the kind; they are its last count objects.
    void Fill(Container which, const Maker &make, DWORD count)
    {
        // A failed ASSERT returns from Fill alone, not from the test that called it, so that test
        // would run on with fewer objects than it asked for. The maker's temporary lets go after
        // the Append, which leaves the container as the holder.
        for (DWORD i = 0; i < count; ++i)
            ASSERT_EQ(Of(which)->Append(make(engine).get()), S_OK);
    }

    FakeClock clock{1'000'000};
    // The engine's containers come from the framework, which must be there first.
    bool framework = TestFramework() != nullptr;
    // Members are built in the order they are declared and destroyed in reverse, so the clock and
    // the framework exist before the engine and outlive it. Moving this line up would hand the
    // engine a clock that is not yet constructed.
    LightingEngine engine{clock, false};
};

// Pairs a container with a maker of objects it accepts; the name only labels a failure through
// SCOPED_TRACE.
struct Case
{
    const char *name;
    Container container;
    // Refers to a maker at namespace scope, which lives as long as the table. A temporary function
    // bound here would not.
    const Maker &make;
};

// The add and the remove tests both run over these rows. The makers must stand above the table,
// since objects at namespace scope in one source file are initialised from top to bottom.
const Case kCases[] = {
    {"effect", EngineContainers::kEffects, kEffect},
    {"profile", EngineContainers::kProfiles, kProfile},
    {"plot group", EngineContainers::kPlotGroups, kPlotGroup},
    {"step source", EngineContainers::kStepSources, kStepSource},
    {"location", EngineContainers::kLocations, kLocation},
};

TEST_F(EngineContainerActionsTest, AddPutsTheItemLastUndoTakesItOutRedoAgainReleaseLetsItGo)
{
    for (const Case &c : kCases)
    {
        SCOPED_TRACE(c.name);
        Fill(c.container, c.make, 2);
        // Read rather than assumed to be 2, because a container may already hold objects of the
        // engine's own, as the step sources do.
        const DWORD before = Count(c.container);
        COMPtr<IUnknown> item = c.make(engine);
        // Taken before the action exists, as the measure for the last check of the loop.
        const ULONG alone = Refs(item.get());
        COMPtr<IAction> add(
            new EngineContainerAddItemAction(ORX::String("Add"), Of(c.container), item.get()));

        EXPECT_EQ(Do(add.get()), S_OK);
        EXPECT_EQ(Count(c.container), before + 1);
        // Positions count from 0, so the old count is the place of an appended object: with 5
        // before, the new one is at 5 and the count is 6.
        EXPECT_EQ(At(c.container, before).get(), item.get());

        Undo(add.get());
        EXPECT_EQ(Count(c.container), before);
        EXPECT_EQ(PositionOf(c.container, item.get()), -1);

        // The same action object is done a second time, so it must have kept the item while the
        // container no longer did.
        EXPECT_EQ(Do(add.get()), S_OK);
        EXPECT_EQ(PositionOf(c.container, item.get()), static_cast<LONG>(before));
        // Undone once more so that the container lets go of the item. Releasing the action then
        // has to bring the count back to where it began; a higher number would mean a reference
        // was kept.
        Undo(add.get());

        add.reset();
        EXPECT_EQ(Refs(item.get()), alone);
    }
}

TEST_F(EngineContainerActionsTest, AnEffectAddedIsTiedToTheEnginesChannelMap)
{
    COMPtr<Scene> scene(new Scene(nullptr));
    COMPtr<IAction> add(new EngineContainerAddItemAction(
        ORX::String("Add Effect: "), Of(EngineContainers::kEffects), static_cast<IScene *>(scene.get())));
    ASSERT_EQ(Do(add.get()), S_OK);
    // The scene was made without a map, so a match shows that it received the engine's map by way
    // of the add.
    EXPECT_EQ(scene->GetChannelMap(), engine.Face().GetLightMap());
}

TEST_F(EngineContainerActionsTest, UndoOfAnAddTakesOutItsOwnItemWhenAnotherCameLast)
{
    COMPtr<IUnknown> mine = kProfile(engine), later = kProfile(engine);
    COMPtr<IAction> add(
        new EngineContainerAddItemAction(ORX::String("Add"), Of(EngineContainers::kProfiles), mine.get()));
    ASSERT_EQ(Do(add.get()), S_OK);
    // Appended directly, without an action, so the container now ends in mine, later. An undo that
    // simply took the last position would drop the wrong profile; it has to look for its own
    // object.
    ASSERT_EQ(Of(EngineContainers::kProfiles)->Append(later.get()), S_OK);
    Undo(add.get());
    EXPECT_EQ(PositionOf(EngineContainers::kProfiles, mine.get()), -1);
    EXPECT_NE(PositionOf(EngineContainers::kProfiles, later.get()), -1);
}

TEST_F(EngineContainerActionsTest, RemoveTakesTheItemAtItsPlaceUndoPutsItBackThereRedoTakesTheSameOne)
{
    for (const Case &c : kCases)
    {
        SCOPED_TRACE(c.name);
        Fill(c.container, c.make, 3);
        const DWORD before = Count(c.container);
        // Counting from the end keeps the target among the three objects just added, whatever
        // stood there before: with a count of 3 the position is 1, with a neighbour on either
        // side.
        const DWORD position = before - 2; // not the last, so undo must not append
        COMPtr<IUnknown> item = At(c.container, position);
        // Held by its own class and not as IAction, because RemovedItem is read below.
        COMPtr<EngineContainerRemoveItemAction> remove(
            new EngineContainerRemoveItemAction(ORX::String("Delete"), Of(c.container), position));
        // The action is built from a position alone and has no object to show until it is first
        // done.
        EXPECT_EQ(remove->RemovedItem(), nullptr);

        EXPECT_EQ(Do(remove.get()), S_OK);
        EXPECT_EQ(Count(c.container), before - 1);
        EXPECT_EQ(PositionOf(c.container, item.get()), -1);
        EXPECT_EQ(remove->RemovedItem(), item.get());

        Undo(remove.get());
        EXPECT_EQ(Count(c.container), before);
        // Checks the exact place, not just presence: an undo that appended would put the object at
        // before - 1, one further on.
        EXPECT_EQ(PositionOf(c.container, item.get()), static_cast<LONG>(position));

        EXPECT_EQ(Do(remove.get()), S_OK);
        EXPECT_EQ(PositionOf(c.container, item.get()), -1);

        // Removed and still restorable: the action alone keeps the object with the test.
        EXPECT_EQ(Refs(item.get()), 2u);
        // The action's reference is the only one besides the test's, so the count falls from 2 to
        // 1 and the object ends with item at the close of this turn.
        remove.reset();
        EXPECT_EQ(Refs(item.get()), 1u);
    }
}

TEST_F(EngineContainerActionsTest, ABuiltInStepSourceRemovedAndRestoredKeepsItsPlaceAndName)
{
    const COMPtr<IStepSource> manual = engine.Containers().FindStepSource(ORX::String("Manual 3"));
    ASSERT_TRUE(manual);
    const LONG position = PositionOf(EngineContainers::kStepSources, manual.get());
    // Must hold before the cast below: a position of -1 turned into a DWORD would be 4294967295
    // and the remove would aim far past the end.
    ASSERT_GE(position, 0);
    COMPtr<IAction> remove(new EngineContainerRemoveItemAction(
        ORX::String("Delete"), Of(EngineContainers::kStepSources), static_cast<DWORD>(position)));
    ASSERT_EQ(Do(remove.get()), S_OK);
    // The lookup by name follows the container, so a removed source cannot be found although the
    // action and the test still hold it.
    EXPECT_FALSE(engine.Containers().FindStepSource(ORX::String("Manual 3")));
    Undo(remove.get());
    // Compares the pointers, so a new source under the same name would not pass.
    EXPECT_EQ(engine.Containers().FindStepSource(ORX::String("Manual 3")).get(), manual.get());
    EXPECT_EQ(PositionOf(EngineContainers::kStepSources, manual.get()), position);
}

TEST_F(EngineContainerActionsTest, AFailingContainerCallIsReportedAndItsUndoChangesNothing)
{
    COMPtr<Refuser> refuser(new Refuser);
    ASSERT_EQ(Of(EngineContainers::kLocations)->AddValidator(refuser.get()), S_OK);
    Fill(EngineContainers::kProfiles, kProfile, 2);
    // The refuser is already attached to the locations, and the two that the cases need would be
    // turned away while it refuses.
    refuser->refusing = false;
    Fill(EngineContainers::kLocations, kLocation, 2);
    refuser->refusing = true;
    // A profile, an empty position, a profile.
    Fill(EngineContainers::kModulators, kProfile, 1);
    // Raising the count from 1 to 2 leaves position 1 without an object, and the next Fill lands
    // at 2. The case that removes an empty position aims at this gap.
    ASSERT_EQ(Of(EngineContainers::kModulators)->SetCount(2), S_OK);
    Fill(EngineContainers::kModulators, kProfile, 1);

    struct FailCase
    {
        const char *name;
        Container container;
        // Called inside the loop, after the container's state has been noted, so each action is
        // built just before it is done.
        std::function<COMPtr<IAction>(IContainer *)> make;
    };
    // Two cases fail through the validator on the locations. The other three fail by what they are
    // given: a null object, a position holding nothing, and a position equal to the count.
    const FailCase cases[] = {
        {"add refused", EngineContainers::kLocations,
         [&](IContainer *container) {
             // The new location is held only by a temporary that ends with this statement, so the
             // action needs a reference of its own from its constructor on.
             return COMPtr<IAction>(
                 new EngineContainerAddItemAction(ORX::String("Add"), container, kLocation(engine).get()));
         }},
        {"add of nothing", EngineContainers::kProfiles,
         [](IContainer *container) {
             return COMPtr<IAction>(new EngineContainerAddItemAction(ORX::String("Add"), container, nullptr));
         }},
        {"remove refused", EngineContainers::kLocations,
         [](IContainer *container) {
             return COMPtr<IAction>(new EngineContainerRemoveItemAction(ORX::String("Delete"), container, 0));
         }},
        {"remove of an empty position", EngineContainers::kModulators,
         [](IContainer *container) {
             return COMPtr<IAction>(new EngineContainerRemoveItemAction(ORX::String("Delete"), container, 1));
         }},
        {"remove past the end", EngineContainers::kProfiles,
         [&](IContainer *container) {
             // The count is the first position past the end: with two profiles the valid ones are
             // 0 and 1, and this asks for 2.
             return COMPtr<IAction>(new EngineContainerRemoveItemAction(ORX::String("Delete"), container,
                                                                        Count(EngineContainers::kProfiles)));
         }},
    };
    for (const FailCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const DWORD before = Count(c.container);
        // The ends are compared afterwards along with the count, so an object swapped for another
        // there would also be noticed. Each of these containers has at least two positions, so
        // before - 1 cannot wrap around.
        const COMPtr<IUnknown> first = At(c.container, 0), last = At(c.container, before - 1);
        COMPtr<IAction> action = c.make(Of(c.container));

        // The five failures give the same S_FALSE, a refusal by the validator and an unusable
        // argument alike.
        EXPECT_EQ(Do(action.get()), S_FALSE);
        // Undo, even though the history would not keep the action, neither inserts nor removes.
        refuser->refusing = false;
        // The refuser is off for this call so that a wrong insertion or removal would go through
        // and show in the checks below, instead of being hidden by a second refusal. It is
        // switched on again for the next refused case.
        Undo(action.get());
        refuser->refusing = true;
        EXPECT_EQ(Count(c.container), before);
        EXPECT_EQ(At(c.container, 0).get(), first.get());
        EXPECT_EQ(At(c.container, before - 1).get(), last.get());
    }
}

// The container changed directly between doing, undoing and redoing (a profile deleted or appended
// without the history): the add and the remove find their own object again, never take another in its
// place, put it back among the neighbours it had, and leave an object gone by another road gone. Each case
// starts from the profiles p0, p1, p2; "x" is the added profile; a step is "undo", "redo", or a direct
// change: "delete N", "append y".
TEST_F(EngineContainerActionsTest, DirectChangesBetweenDoUndoAndRedoLeaveOtherObjectsAlone)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        const char *name;
        bool add; // else the remove of position 1
        // The names in container order right after the first Do.
        Names done;
        // Changes in the order they are made, each with the names expected straight after it.
        std::vector<std::pair<std::string, Names>> steps;
    };
    // In the second case x stood at 3, but the redo puts it at 2, between p2 and y, since p0 has
    // gone: neither the old index nor the end is right. In the third, p1 was taken from 1 and
    // returns at 0, ahead of p2. In the first and last, the object was deleted directly, so the
    // action finds nothing to take and must not bring it back on the next step.
    const Case cases[] = {
        {"add, the added profile deleted directly",
         true,
         {"p0", "p1", "p2", "x"},
         {{"delete 3", {"p0", "p1", "p2"}}, {"undo", {"p0", "p1", "p2"}}, {"redo", {"p0", "p1", "p2"}}}},
        {"add, another appended and the first deleted",
         true,
         {"p0", "p1", "p2", "x"},
         {{"append y", {"p0", "p1", "p2", "x", "y"}},
          {"delete 0", {"p1", "p2", "x", "y"}},
          {"undo", {"p1", "p2", "y"}},
          {"redo", {"p1", "p2", "x", "y"}}}},
        {"remove, the profile before it deleted directly",
         false,
         {"p0", "p2"},
         {{"delete 0", {"p2"}}, {"undo", {"p1", "p2"}}, {"redo", {"p2"}}, {"undo", {"p1", "p2"}}}},
        {"remove, the profile deleted directly once back",
         false,
         {"p0", "p2"},
         {{"undo", {"p0", "p1", "p2"}},
          {"delete 1", {"p0", "p2"}},
          {"redo", {"p0", "p2"}},
          {"undo", {"p0", "p2"}}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        IContainer *profiles = Of(EngineContainers::kProfiles);
        // Each case names positions from 0, so what the previous case left has to go first.
        ASSERT_EQ(profiles->Clear(), S_OK);
        // The order is fixed: 0 to 2 are the starting profiles, 3 is x and 4 is y, and the code
        // below picks them by these numbers. The list also holds a reference to each, so a deleted
        // profile's address cannot be reused by another and mislabelled.
        std::vector<std::pair<COMPtr<IUnknown>, std::string>> named;
        for (const char *name : {"p0", "p1", "p2", "x", "y"})
            named.emplace_back(kProfile(engine), name);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(profiles->Append(named[i].first.get()), S_OK);
        const auto names = [&] {
            Names found;
            for (DWORD i = 0; i < Count(EngineContainers::kProfiles); ++i)
            {
                const COMPtr<IUnknown> item = At(EngineContainers::kProfiles, i);
                // Left as it is for an empty position or an unknown object, so either one makes
                // the list differ from the expected names.
                std::string label = "?";
                for (const auto &[object, name] : named)
                    if (object.get() == item.get())
                        label = name;
                found.push_back(label);
            }
            return found;
        };
        // One branch is cast to IAction because the conditional operator needs a common type, and
        // the two action classes do not convert to each other. The remove aims at position 1,
        // which is p1.
        COMPtr<IAction> action(c.add
                                   ? static_cast<IAction *>(new EngineContainerAddItemAction(
                                         ORX::String("Add"), profiles, named[3].first.get()))
                                   : new EngineContainerRemoveItemAction(ORX::String("Delete"), profiles, 1));
        ASSERT_EQ(Do(action.get()), S_OK);
        ASSERT_EQ(names(), c.done);
        for (const auto &[change, after] : c.steps)
        {
            // The result of a redo is not checked, only the list after it, because in some cases
            // it has nothing left to do. For a deletion, rfind from 0 tests the prefix and
            // substr(7) cuts it off, so "delete 3" yields 3.
            if (change == "undo")
                Undo(action.get());
            else if (change == "redo")
                Do(action.get());
            else if (change == "append y")
                profiles->Append(named[4].first.get());
            else if (change.rfind("delete ", 0) == 0)
                profiles->Delete(static_cast<DWORD>(std::stoul(change.substr(7))));
            EXPECT_EQ(names(), after) << "after " << change;
        }
    }
}

// A submaster page that has a name and nothing else.
class PageOfName final : public ComObject<ISubMasterPage>
{
public:
    explicit PageOfName(const char *name) : mName(name) {}
    HRESULT GetName(ORX::String *out) override
    {
        *out = mName;
        return S_OK;
    }
    // The out pointer is cleared before the failure is returned, so a caller that ignores the
    // result finds null and not a stale pointer.
    HRESULT GetEntries(IContainer **out) override
    {
        *out = nullptr;
        return E_FAIL;
    }

private:
    ORX::String mName;
};

TEST_F(EngineContainerActionsTest, TheAddEffectFactoryNamesTheActionAfterTheEffectAndAppendsIt)
{
    COMPtr<Scene> scene(new Scene(nullptr));
    COMPtr<INameableObject> named = QueryAs<INameableObject>(static_cast<IScene *>(scene.get()));
    ASSERT_TRUE(named);
    ORX::String chase("Chase");
    // Named before the factory is asked, as the action's name is to carry the effect's.
    named->SetName(&chase);
    const DWORD before = Count(EngineContainers::kEffects);

    COMPtr<IAction> add = engine.Containers().CreateAddEffectAction(static_cast<IScene *>(scene.get()));
    ASSERT_TRUE(add);
    EXPECT_EQ(NameOf(add.get()), ORX::String("Add Effect: Chase"));
    ASSERT_EQ(Do(add.get()), S_OK);
    // The old count is the place an appended effect takes. The scene is compared by its identity,
    // which is what At reads from the container.
    EXPECT_EQ(At(EngineContainers::kEffects, before).get(),
              Identity(static_cast<IScene *>(scene.get())).get());
    Undo(add.get());
    EXPECT_EQ(Count(EngineContainers::kEffects), before);

    // Without an effect there is no action at all, so a caller must test the result before doing
    // it.
    EXPECT_FALSE(engine.Containers().CreateAddEffectAction(nullptr));
}

TEST_F(EngineContainerActionsTest, TheRemovePageFactoryFindsThePageByNameAndUndoPutsItBack)
{
    IContainer *pages = Of(EngineContainers::kSubmasterPages);
    COMPtr<IUnknown> made[3];
    const char *names[3] = {"Act 1", "Act 2", "Act 3"};
    for (int i = 0; i < 3; ++i)
    {
        made[i] = Identity(static_cast<ISubMasterPage *>(new PageOfName(names[i])));
        ASSERT_EQ(pages->Append(made[i].get()), S_OK);
    }

    COMPtr<IAction> remove = engine.Pages().CreateRemoveSubmasterPageAction(ORX::String("Act 2"));
    ASSERT_TRUE(remove);
    // A fixed name, unlike the add of an effect: the page's own name is not part of it.
    EXPECT_EQ(NameOf(remove.get()), ORX::String("Remove Submaster Page"));
    ASSERT_EQ(Do(remove.get()), S_OK);
    EXPECT_EQ(PositionOf(EngineContainers::kSubmasterPages, made[1].get()), -1);
    // Act 3 closes the gap and moves from 2 to 1, the place Act 2 had. The undo has to push it
    // back, not overwrite it, for Act 2 to return to 1.
    EXPECT_EQ(PositionOf(EngineContainers::kSubmasterPages, made[2].get()), 1);
    Undo(remove.get());
    EXPECT_EQ(PositionOf(EngineContainers::kSubmasterPages, made[1].get()), 1);

    // An unknown name gives no action, rather than one that would fail when done.
    EXPECT_FALSE(engine.Pages().CreateRemoveSubmasterPageAction(ORX::String("Act 4")));
}

} // namespace
