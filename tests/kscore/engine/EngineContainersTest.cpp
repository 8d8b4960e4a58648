// The engine's containers: registered by type number and name, the built-in step sources told by name,
// and the undoable edits of the effects (a deleted effect comes back at its place on undo, an effect in use
// stays, new sequences and new pages named apart in one undoable step).

#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/engine/StepSourceBase.h"
#include "kscore/engine/SubMasterPage.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/CompositeAction.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <set>
#include <string>

namespace {

// Adds nothing to its base; gtest takes the suite's name from the fixture class, and this keeps
// the registry tests apart from those on effects.
class EngineContainersTest : public EngineShowTest
{
};

// The effects container with the engine's own helpers for it.
class EngineEffectsTest : public PageShowTest
{
protected:
    // A plain pointer that the helpers below use without releasing it.
    IContainer *Effects() { return engine.Containers().Get(EngineContainers::kEffects); }
    DWORD EffectCount()
    {
        DWORD count = 0;
        Effects()->GetCount(&count);
        return count;
    }
    LONG PositionOf(IUnknown *effect)
    {
        // -1 is kept for an effect that is not in the container, which is how the tests see that a
        // deletion took place.
        LONG position = -1;
        Effects()->IndexOf(effect, &position);
        return position;
    }
    std::string NameAt(DWORD position)
    {
        COMPtr<INameableObject> named;
        Effects()->GetItemAs(position, INameableObject::iid, named.putVoid());
        return named ? ORX::String(*named->GetName()).narrow() : std::string();
    }
    // A sequence appended to the effects, as its identity.
    COMPtr<IUnknown> AppendSequence(const char *name)
    {
        // The name asked for is kept only while no effect has it; otherwise NewSequence chooses
        // another. Tests that rely on the exact name must therefore pass one that is free.
        COMPtr<ISequence> sequence = engine.Containers().NewSequence(ORX::String(name));
        COMPtr<IUnknown> identity = Identity(sequence.get());
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and cannot stand
        // in a function that returns one.
        EXPECT_EQ(Effects()->Append(identity.get()), S_OK);
        return identity;
    }
    COMPtr<IUnknown> AppendScene()
    {
        // The scene is given no name, which the deletion test relies on for its untitled case.
        COMPtr<IUnknown> scene = Identity(static_cast<IScene *>(CreateScene(nullptr)));
        EXPECT_EQ(Effects()->Append(scene.get()), S_OK);
        return scene;
    }
};

CompositeAction *AsComposite(IAction *action)
{
    // Null when the action is of another class, so a caller has to check before it counts the
    // sub-actions.
    return dynamic_cast<CompositeAction *>(action);
}

TEST_F(EngineContainersTest, TheContainersAreRegisteredByTypeNumberAndName)
{
    struct Case
    {
        LONG type;
        const char *name; // null: unregistered
        IContainer *container;
    };
    const auto container = [&](EngineContainers::Container which) { return engine.Containers().Get(which); };
    // The numbers are written out so that a container moved to another number fails here. 8 and 10
    // are gaps with neither a name nor a container, and the button pages come from Pages() and not
    // from the list of containers.
    const Case cases[] = {
        {0, "Compartment", container(EngineContainers::kCompartments)},
        {1, "Fixture", container(EngineContainers::kFixtures)},
        {2, "Effect", container(EngineContainers::kEffects)},
        {3, "Step Source", container(EngineContainers::kStepSources)},
        {4, "Profile", container(EngineContainers::kProfiles)},
        {5, "Modulator", container(EngineContainers::kModulators)},
        {6, "Submaster Page", container(EngineContainers::kSubmasterPages)},
        {7, "Position", container(EngineContainers::kPositions)},
        {8, nullptr, nullptr},
        {9, "Plot Group", container(EngineContainers::kPlotGroups)},
        {10, nullptr, nullptr},
        {11, "Button Page", engine.Pages().Buttons().Pages()},
    };
    std::set<IContainer *> distinct;
    for (const Case &c : cases)
    {
        ORX::String name;
        // Compares two truths: the lookup must succeed exactly where the row has a name, so a gap
        // that suddenly had one would fail too.
        EXPECT_EQ(engine.Containers().GetTypeName(c.type, &name), c.name != nullptr) << c.type;
        if (c.name)
        {
            EXPECT_EQ(name, ORX::String(c.name)) << c.type;
        }
        COMPtr<IIndex> registered;
        // The result is not checked; for a gap the pointer simply has to stay null.
        engine.Containers().GetContainer(c.type, registered.put());
        // The registry hands out an IIndex and the row holds an IContainer, whose pointers may
        // differ for one and the same object, so both are reduced to their identity first.
        EXPECT_EQ(RawIdentity(registered.get()), c.container ? RawIdentity(c.container) : nullptr) << c.type;
        if (c.container)
            distinct.insert(c.container);
    }
    // Twelve rows less the two gaps make 10. A set keeps each pointer once, so one container
    // registered under two numbers would give 9.
    EXPECT_EQ(distinct.size(), 10u) << "every type has a container of its own";
    ORX::String unique;
    // 3 is the number of the step sources in the table above, and the name belongs to a source the
    // engine already has, so a different one must come back.
    ASSERT_EQ(engine.Containers().UniqueNameFor(3, ORX::String("Periodic 1"), &unique), S_OK);
    EXPECT_NE(unique, ORX::String("Periodic 1")) << "the registry knows the built-in step sources' names";
}

TEST_F(EngineContainersTest, StepSourcesAreToldByName)
{
    COMPtr<IStepSource> periodic = engine.Containers().FindStepSource(ORX::String("Periodic 3"));
    ASSERT_TRUE(periodic);
    // Stopped first, so that the start after it has something to change whatever state the source
    // was in. The pointer found earlier shows both effects, which proves that the calls by name
    // reach that same object.
    EXPECT_TRUE(engine.Containers().StopStepSource(ORX::String("Periodic 3")));
    EXPECT_FALSE(periodic->IsRunning());
    EXPECT_TRUE(engine.Containers().StartStepSource(ORX::String("Periodic 3")));
    EXPECT_TRUE(periodic->IsRunning());
    EXPECT_TRUE(engine.Containers().StepStepSource(ORX::String("Periodic 3")));
    // No source bears this name, and the false result is how the caller learns that nothing was
    // stopped.
    EXPECT_FALSE(engine.Containers().StopStepSource(ORX::String("Periodic 9")));
    EXPECT_FALSE(engine.Containers().StepStepSource(ORX::String("")));
}

TEST_F(EngineEffectsTest, DeletingAnEffectTakesItOutAndUndoPutsItBackAtItsOldPlace)
{
    // The effects take the positions 0, 1 and 2, and the cases below use them as indexes both into
    // this array and into the container. The scene in the middle has no name.
    const COMPtr<IUnknown> effects[3] = {AppendSequence("Chase"), AppendScene(), AppendSequence("Wave")};
    struct Case
    {
        const char *name;
        DWORD position;
        const char *actionName;
    };
    // The action carries the effect's name, with <Untitled> standing in for the scene that has
    // none.
    const Case cases[] = {
        {"first", 0, "Delete Effect: Chase"},
        {"middle", 1, "Delete Effect: <Untitled>"},
        {"last", 2, "Delete Effect: Wave"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        IUnknown *effect = effects[c.position].get();
        // The factory is given the effect itself, not its position.
        COMPtr<IAction> remove = engine.Containers().CreateDeleteEffectAction(effect);
        ASSERT_TRUE(remove);
        EXPECT_EQ(NameOf(remove.get()), ORX::String(c.actionName));
        ASSERT_EQ(Do(remove.get()), S_OK);
        EXPECT_EQ(EffectCount(), 2u);
        EXPECT_EQ(PositionOf(effect), -1);
        Undo(remove.get());
        EXPECT_EQ(PositionOf(effect), static_cast<LONG>(c.position));
        ASSERT_EQ(Do(remove.get()), S_OK);
        EXPECT_EQ(PositionOf(effect), -1) << "redo takes out the same effect";
        // Puts the effect back for the next case, which counts on the same three positions; the
        // loop after it checks that the neighbours returned to theirs as well.
        Undo(remove.get());
        for (DWORD i = 0; i < 3; ++i)
            EXPECT_EQ(PositionOf(effects[i].get()), static_cast<LONG>(i));
    }
}

TEST_F(EngineEffectsTest, AnEffectInUseOrNotAmongTheEffectsCannotBeDeleted)
{
    const COMPtr<IUnknown> chase = AppendSequence("Chase");
    // This scene is never added to the effects, which shows that a holder outside the container
    // counts as a use too.
    COMPtr<Scene> holder(CreateScene(engine.Edits().GetChannelMap()));
    // One object under two faces: the scene takes its child as a light source, while the use count
    // is read from the effect.
    COMPtr<ILightSource> source = QueryAs<ILightSource>(chase.get());
    COMPtr<IEffect> effect = QueryAs<IEffect>(chase.get());
    ASSERT_TRUE(source && effect);

    // Raises the use count from 0 to 1, and with a count above 0 the factory gives no action.
    ASSERT_EQ(holder->AddChild(source.get(), 255), S_OK);
    EXPECT_EQ(effect->GetUseCount(), 1);
    EXPECT_FALSE(engine.Containers().CreateDeleteEffectAction(chase.get())) << "held by a scene";
    ASSERT_EQ(holder->RemoveChild(source.get()), S_OK);
    EXPECT_EQ(effect->GetUseCount(), 0);
    // The removal brought the count back to 0, so the same effect can be deleted again. The action
    // is only created, never done, and chase stays among the effects.
    EXPECT_TRUE(engine.Containers().CreateDeleteEffectAction(chase.get())) << "let go";

    // NewSequence does not append what it makes. This one is unused as well, so the refusal can
    // only come from its not being in the container.
    const COMPtr<ISequence> stray = engine.Containers().NewSequence(ORX::String("Stray"));
    EXPECT_FALSE(engine.Containers().CreateDeleteEffectAction(stray.get())) << "not among the effects";
    EXPECT_FALSE(engine.Containers().CreateDeleteEffectAction(nullptr));
}

TEST_F(EngineEffectsTest, CreatingSeveralPagesOrSequencesIsOneUndoableStepWithDistinctNames)
{
    // This page and the sequence after it hold the names that the last case of each kind will
    // collide with.
    AddPages({"Act 1"});
    AppendSequence("Chase");
    struct Case
    {
        const char *name;
        bool sequences;
        std::vector<const char *> proposed;
        // One entry for each proposed name: true if it must be kept, false if it must be changed.
        std::vector<bool> keeps;
    };
    // With Fire, Fire and Chase, the first Fire is free, the second collides with the first from
    // the same batch, and Chase with the sequence already there. Names given earlier in a batch
    // therefore count as taken. An empty list is a valid request and gives an action with no parts
    // that is still done with S_OK.
    const Case cases[] = {
        {"no pages", false, {}, {}},
        {"new pages", false, {"Act 2", "Act 3"}, {true, true}},
        {"a page twice and a taken one", false, {"Encore", "Encore", "Act 1"}, {true, false, false}},
        {"no sequences", true, {}, {}},
        {"new sequences", true, {"Wave", "Rain"}, {true, true}},
        {"a sequence twice and a taken one", true, {"Fire", "Fire", "Chase"}, {true, false, false}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<ORX::String> names(c.proposed.begin(), c.proposed.end());
        IContainer *container = c.sequences ? Effects() : Pages();
        DWORD before = 0;
        container->GetCount(&before);
        COMPtr<IAction> create = c.sequences ? engine.Containers().CreateSequencesAction(names)
                                             : engine.Pages().CreateSubmasterPagesAction(names);
        ASSERT_TRUE(create);
        EXPECT_EQ(NameOf(create.get()),
                  ORX::String(c.sequences ? "Create Sequences" : "Create Submaster Pages"));
        ASSERT_NE(AsComposite(create.get()), nullptr);
        // One part for each name inside a single action, which is why one undo is enough for the
        // batch.
        EXPECT_EQ(AsComposite(create.get())->SubActionCount(), names.size());

        ASSERT_EQ(Do(create.get()), S_OK);
        DWORD after = 0;
        container->GetCount(&after);
        // An ASSERT, because the loop reads the positions from before on and would look past the
        // end if some had not been made.
        ASSERT_EQ(after, before + names.size());
        std::vector<std::string> made;
        for (DWORD i = 0; i < names.size(); ++i)
        {
            COMPtr<INameableObject> item;
            container->GetItemAs(before + i, INameableObject::iid, item.putVoid());
            ASSERT_TRUE(item);
            const std::string name = ORX::String(*item->GetName()).narrow();
            // The equality itself is compared with the flag, so a name that should have changed
            // but did not fails as surely as one that changed without need.
            EXPECT_EQ(name == c.proposed[i], c.keeps[i]) << name;
            // Two changed names must differ from each other too, which the check against the
            // proposed names would not notice.
            for (const std::string &earlier : made)
                EXPECT_NE(name, earlier);
            made.push_back(name);
            if (c.sequences)
            {
                COMPtr<ISequence> face = QueryAs<ISequence>(item.get());
                ASSERT_TRUE(face) << name;
                // ChannelMap is read from the implementing class, so the interface pointer is cast
                // down to it. A new sequence must already have the engine's map.
                EXPECT_EQ(dynamic_cast<Sequence *>(face.get())->ChannelMap(), engine.Face().GetLightMap());
            }
        }
        // Brings the container back to its old count, which also frees the proposed names for the
        // cases that follow.
        Undo(create.get());
        container->GetCount(&after);
        EXPECT_EQ(after, before) << "undo takes out every one";
    }
}

TEST_F(EngineEffectsTest, SequencesAreCountedAmongTheEffectsAloneAndAreBorrowed)
{
    // The scenes are put in between so that a sequence's number differs from its position: Chase
    // is at 1 but is sequence 0, and Wave is at 3 but is sequence 1.
    AppendScene();
    const COMPtr<IUnknown> chase = AppendSequence("Chase");
    AppendScene();
    const COMPtr<IUnknown> wave = AppendSequence("Wave");
    struct Case
    {
        DWORD n;
        IUnknown *expected;
    };
    // 2 is the first number past the last sequence although the container has four effects, so a
    // search that counted the scenes would return something here.
    const Case cases[] = {{0, chase.get()}, {1, wave.get()}, {2, nullptr}, {100, nullptr}};
    for (const Case &c : cases)
    {
        // Kept as a plain pointer because no reference comes with it; a smart pointer that took it
        // over would release one it never had. Identity is asked only when something was found.
        ISequence *found = engine.Containers().GetSequence(c.n);
        EXPECT_EQ(found ? Identity(found).get() : nullptr, c.expected) << c.n;
    }
}

TEST_F(EngineEffectsTest, ANewSequenceIsANamedUnusedEffectOnTheEnginesMap)
{
    // Takes the name so that the second request below meets a collision.
    AppendSequence("Chase");
    const COMPtr<ISequence> fresh = engine.Containers().NewSequence(ORX::String("Wave"));
    const COMPtr<ISequence> again = engine.Containers().NewSequence(ORX::String("Chase"));
    ASSERT_TRUE(fresh && again);
    EXPECT_EQ(fresh->GetName(), ORX::String("Wave"));
    EXPECT_NE(again->GetName(), ORX::String("Chase")) << "an effect has that name already";
    const COMPtr<IKSObject> object = QueryAs<IKSObject>(fresh.get());
    const COMPtr<IEffect> effect = QueryAs<IEffect>(fresh.get());
    const COMPtr<INameableObject> named = QueryAs<INameableObject>(fresh.get());
    ASSERT_TRUE(object && effect && named);
    // 2 is the number under which the registry knows the effects.
    EXPECT_EQ(object->GetObjectType(), 2);
    // Freshly made and held by no scene, so it is not yet in use.
    EXPECT_EQ(effect->GetUseCount(), 0);
    EXPECT_FALSE(effect->IsSeparateEffect());
    EXPECT_EQ(*named->GetName(), ORX::String("Wave"));
    EXPECT_EQ(dynamic_cast<Sequence *>(fresh.get())->ChannelMap(), engine.Face().GetLightMap());

    // One name behind both faces; the nameable one renames undoably.
    ORX::String renamed("Ripple");
    // Only makes the action; the new name is expected once it has been done.
    COMPtr<IAction> rename(named->MakeRenameAction(&renamed));
    ASSERT_TRUE(rename);
    ASSERT_EQ(Do(rename.get()), S_OK);
    // Renamed through one interface and read through the other, so two separately stored names
    // would differ here. After the undo both are read again for the same reason.
    EXPECT_EQ(fresh->GetName(), renamed);
    Undo(rename.get());
    EXPECT_EQ(fresh->GetName(), ORX::String("Wave"));
    EXPECT_EQ(*named->GetName(), ORX::String("Wave"));
}

} // namespace
