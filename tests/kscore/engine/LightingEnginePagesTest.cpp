// The engine's submaster pages, effects, sequences and button pages on a real engine: loading a page by name
// through the chooser, the lookups, and the undoable creation and deletion with unique names.

#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/engine/SubMasterPage.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/CompositeAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Counts the engine's notifications of one kind.
class PageLog final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    // Does not look at the event id, since a log subscribes to one kind. Tests compare the count
    // before and after a step, or subscribe late and expect it to stay 0.
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override
    {
        ++loads;
        return S_OK;
    }
    int loads = 0;
};

// Runs on an engine without a driver and without a pass: pages are judged by their container, by
// the observer counts of recorded scenes and by the events sent.
class LightingEnginePagesTest : public ModelTest
{
protected:
    void TearDown() override { engine.Shutdown(); }

    IContainer *Pages() { return engine.Pages().GetSubmasterPageContainer(); }
    DWORD PageCount()
    {
        DWORD count = 0;
        Pages()->GetCount(&count);
        return count;
    }
    // Takes a counted reference, so a page read here stays alive after an undo has taken it out of
    // the container.
    COMPtr<ISubMasterPage> PageAt(DWORD position)
    {
        COMPtr<ISubMasterPage> page;
        Pages()->GetItemAs(position, ISubMasterPage::iid, page.putVoid());
        return page;
    }
    COMPtr<IContainer> EntriesOf(DWORD position)
    {
        COMPtr<IContainer> entries;
        // When PageAt finds no page the result stays null. Record uses it without a check, so its
        // page has to exist already.
        if (COMPtr<ISubMasterPage> page = PageAt(position))
            page->GetEntries(entries.put());
        return entries;
    }
    // Adds pages through the engine's factory, as the show does.
    void AddPages(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
        {
            // The action is dropped when the loop goes round, so a page added here cannot be
            // undone by the test; tests that need the undo make the action themselves.
            COMPtr<IAction> add = engine.Pages().CreateAddSubmasterPageAction(ORX::String(name));
            ASSERT_TRUE(add) << name;
            ASSERT_EQ(Do(add.get()), S_OK) << name;
        }
    }
    // A scene on the engine's map and a scene cue of it in the page's entry.
    COMPtr<Scene> Record(DWORD page, DWORD entry)
    {
        COMPtr<Scene> scene(CreateScene(engine.Edits().GetChannelMap()));
        COMPtr<ISceneCue> cue(new TestSceneCue(static_cast<IScene *>(scene.get())));
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. The page entry now holds the cue, and the scene is handed
        // back so that tests can count its observers.
        EXPECT_EQ(EntriesOf(page)->Replace(entry, cue.get()), S_OK);
        return scene;
    }

    FakeClock clock{1'000'000};
    bool framework = TestFramework() != nullptr;
    LightingEngine engine{clock, false};
};

TEST_F(LightingEnginePagesTest, LoadingAPageByNameSelectsItAndPutsItsScenesOnTheSubmasters)
{
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), -1);
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPage(), nullptr) << "nothing loaded yet";
    AddPages({"Act 1", "Act 2", "Act 3"});
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPage(), nullptr) << "pages made, still none loaded";
    // A submaster that plays a scene observes it: a scene's observer count says how many play it.
    const COMPtr<Scene> first = Record(1, 0), last = Record(1, 31), third = Record(2, 5);
    COMPtr<PageLog> log(new PageLog);
    static_cast<ISubject &>(engine).Subscribe(log.get(), SubMasterPageChangedMsgId(), 1);

    struct Case
    {
        const char *name;
        bool loads;
        LONG index;
        const char *text;
        LONG first, last, third;
    };
    // Act 2 holds cues in entries 0 and 31, the first and last of its 32, and Act 3 in entry 5.
    // Loading Act 3 after Act 2 turns the counts 1, 1, 0 into 0, 0, 1. The unknown and the empty
    // name change nothing, so index 2 remains. Act 1 has no cue, so its load leaves three zeros.
    const Case cases[] = {
        {"Act 2", true, 1, "Act 2", 1, 1, 0},    {"Act 3", true, 2, "Act 3", 0, 0, 1},
        {"Nowhere", false, 2, "Act 3", 0, 0, 1}, {"", false, 2, "Act 3", 0, 0, 1},
        {"Act 2", true, 1, "Act 2", 1, 1, 0},    {"Act 1", true, 0, "Act 1", 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string("load \"") + c.name + "\"");
        const int loadsBefore = log->loads;
        EXPECT_EQ(engine.Pages().LoadSubmasterPage(ORX::String(c.name)), c.loads);
        // One event for a load that worked, none for a refused one; the difference is taken as the
        // log runs through all cases.
        EXPECT_EQ(log->loads - loadsBefore, c.loads ? 1 : 0);
        EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), c.index);
        ORX::String text;
        EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageName(&text), S_OK);
        EXPECT_EQ(text, ORX::String(c.text));
        EXPECT_EQ(engine.Pages().GetCurrentSubmasterPage(), PageAt(static_cast<DWORD>(c.index)).get());
        EXPECT_EQ(first->ObserverCount(), c.first);
        EXPECT_EQ(last->ObserverCount(), c.last);
        EXPECT_EQ(third->ObserverCount(), c.third);
    }
    static_cast<ISubject &>(engine).Detach(log.get());
}

TEST_F(LightingEnginePagesTest, NoPageByNameDarkensEverySubmasterAndTheChooserFollowsTheContainer)
{
    AddPages({"Act 1"});
    const COMPtr<Scene> scene = Record(0, 3);
    ASSERT_TRUE(engine.Pages().LoadSubmasterPage(ORX::String("Act 1")));
    ASSERT_EQ(scene->ObserverCount(), 1);

    // The name "<>" stands for no page and counts as a successful load, with index -1 and nothing
    // playing. An unknown name such as Act 9 is a failure, and here it leaves the index at -1.
    EXPECT_TRUE(engine.Pages().LoadSubmasterPageByName(ORX::String("<>")));
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), -1);
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPage(), nullptr);
    EXPECT_EQ(scene->ObserverCount(), 0);
    EXPECT_FALSE(engine.Pages().LoadSubmasterPageByName(ORX::String("Act 9")));
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), -1);

    // The chooser's class lists the pages as they come and go.
    IAdjusterClass *pages = engine.Pages().GetSubPagesCollection();
    ASSERT_NE(pages, nullptr);
    ORX::String key;
    pages->GetKey(&key);
    EXPECT_EQ(key, ORX::String("SubPages"));
    AddPages({"Act 2"});
    ORX::String choice;
    EXPECT_EQ(engine.Pages().GetSubPages()->GetChoice(1, nullptr, &choice), S_OK);
    EXPECT_EQ(choice, ORX::String("Act 2"));
}

TEST_F(LightingEnginePagesTest, AddingOrRemovingPagesLoadsNoOtherPage)
{
    AddPages({"Act 1", "Act 2", "Act 3"});
    const COMPtr<Scene> second = Record(1, 0), third = Record(2, 0);
    ASSERT_TRUE(engine.Pages().LoadSubmasterPage(ORX::String("Act 2")));
    // Subscribed after Act 2 has loaded, so the log has to stay at 0 through the removal, the
    // addition and the undo.
    COMPtr<PageLog> log(new PageLog);
    static_cast<ISubject &>(engine).Subscribe(log.get(), SubMasterPageChangedMsgId(), 1);

    // Act 1 goes: the chooser's position 1 now names Act 3, which must not replace Act 2 on stage.
    COMPtr<IAction> remove = engine.Pages().CreateRemoveSubmasterPageAction(ORX::String("Act 1"));
    ASSERT_TRUE(remove);
    // The pages are now Act 2, Act 3. Act 2 has moved from position 1 to 0, and its scene must
    // keep its single observer, while the scene of Act 3, now at position 1, must not gain one.
    ASSERT_EQ(Do(remove.get()), S_OK);
    EXPECT_EQ(second->ObserverCount(), 1);
    EXPECT_EQ(third->ObserverCount(), 0);
    // Added while Act 1 is out, so the undo below meets a container that is not the one the
    // removal left.
    AddPages({"Act 4"});
    Undo(remove.get());
    EXPECT_EQ(second->ObserverCount(), 1);
    EXPECT_EQ(third->ObserverCount(), 0);
    EXPECT_EQ(log->loads, 0);
    static_cast<ISubject &>(engine).Detach(log.get());
}

TEST_F(LightingEnginePagesTest, TheLoadedPageStaysCurrentWherePagesBeforeItComeAndGo)
{
    AddPages({"Act 1", "Act 2", "Act 3"});
    ASSERT_TRUE(engine.Pages().LoadSubmasterPage(ORX::String("Act 2")));
    COMPtr<IAction> removeFirst = engine.Pages().CreateRemoveSubmasterPageAction(ORX::String("Act 1"));
    ASSERT_TRUE(removeFirst);
    // Made in the fourth step and undone in the fifth, so it has to outlive the lambda that makes
    // it.
    COMPtr<IAction> removeLoaded;
    struct Step
    {
        const char *name;
        std::function<void()> act;
        LONG position; // of the current page; -1 none
    };
    // The steps build on each other and must run in this order. The container goes from 1, 2, 3 to
    // 2, 3, then 2, 3, 4, then 1, 2, 3, 4, then 1, 3, 4 and back to 1, 2, 3, 4, so Act 2 sits at
    // 0, 0, 1, nowhere and 1.
    const Step steps[] = {
        {"a page before it goes", [&] { Do(removeFirst.get()); }, 0},
        {"a page after it comes", [&] { AddPages({"Act 4"}); }, 0},
        {"the page before it comes back", [&] { Undo(removeFirst.get()); }, 1},
        {"the loaded page itself goes",
         [&] {
             removeLoaded = engine.Pages().CreateRemoveSubmasterPageAction(ORX::String("Act 2"));
             Do(removeLoaded.get());
         },
         -1},
        {"and comes back", [&] { Undo(removeLoaded.get()); }, 1},
    };
    for (const Step &step : steps)
    {
        step.act();
        EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), step.position) << step.name;
        ISubMasterPage *current = engine.Pages().GetCurrentSubmasterPage();
        // Index and page have to agree: a page exactly when the index is 0 or more. The step
        // without one has no name to check and goes on to the next.
        ASSERT_EQ(current != nullptr, step.position >= 0) << step.name;
        if (!current)
            continue;
        ORX::String name;
        current->GetName(&name);
        EXPECT_EQ(name.narrow(), "Act 2") << step.name;
        ORX::String shown;
        engine.Pages().GetCurrentSubmasterPageName(&shown);
        EXPECT_EQ(shown.narrow(), "Act 2") << step.name << ": the chooser names the loaded page";
    }
}

TEST_F(LightingEnginePagesTest, PagesAreFoundByTheirExactName)
{
    AddPages({"Act 1", "Act 2"});
    struct Case
    {
        const char *name;
        LONG position;
    };
    // Act is the start of two names and still finds nothing, since the whole name has to match.
    // The empty name counts as free here, as no page has it, though a page created with it gets
    // another name.
    const Case cases[] = {{"Act 1", 0}, {"Act 2", 1}, {"Act 3", -1}, {"Act", -1}, {"", -1}, {"<>", -1}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(engine.Pages().FindSubmasterPage(ORX::String(c.name)), c.position) << c.name;
        EXPECT_EQ(engine.Pages().IsSubmasterPageNameFree(ORX::String(c.name)), c.position < 0) << c.name;
    }
}

TEST_F(LightingEnginePagesTest, AnEntryIsEmptyUnlessItsPageHoldsASceneCueThere)
{
    AddPages({"Act 1", "Act 2"});
    Record(1, 0);
    Record(1, 31);
    // Something that is no scene cue.
    COMPtr<IUnknown> other(static_cast<IScene *>(CreateScene(engine.Edits().GetChannelMap())));
    ASSERT_EQ(EntriesOf(1)->Replace(7, other.get()), S_OK);
    struct Case
    {
        const char *page;
        DWORD entry;
        bool empty;
    };
    // Entry 7 holds a scene, not a cue, and reads as empty. So do entry 32, one past the last
    // entry 31, an entry on a page without cues and an entry on a page that does not exist: a
    // missing place gives the same answer as an empty one.
    const Case cases[] = {
        {"Act 2", 0, false}, {"Act 2", 31, false}, {"Act 2", 1, true}, {"Act 2", 7, true},
        {"Act 2", 32, true}, {"Act 1", 0, true},   {"Act 9", 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine.Pages().IsSubmasterEntryEmpty(ORX::String(c.page), c.entry), c.empty)
            << c.page << " entry " << c.entry;
}

TEST_F(LightingEnginePagesTest, CreatingAPageAddsOneOf32EmptyEntriesUndoTakesItOutRedoPutsItBack)
{
    AddPages({"Act 1"});
    COMPtr<IAction> add = engine.Pages().CreateAddSubmasterPageAction(ORX::String("Finale"));
    ASSERT_TRUE(add);
    EXPECT_EQ(NameOf(add.get()), ORX::String("Create Submaster Page"));
    ASSERT_EQ(Do(add.get()), S_OK);
    ASSERT_EQ(PageCount(), 2u);
    // Held through the undo, so the page cannot be freed and its address cannot be reused; the
    // comparison after the redo then proves that it is the same object.
    const COMPtr<ISubMasterPage> page = PageAt(1);
    ORX::String name;
    page->GetName(&name);
    EXPECT_EQ(name, ORX::String("Finale"));
    COMPtr<IContainer> entries = EntriesOf(1);
    DWORD count = 0;
    entries->GetCount(&count);
    EXPECT_EQ(count, SubMasterPage::kEntryCount);
    for (DWORD i = 0; i < count; ++i)
        EXPECT_TRUE(engine.Pages().IsSubmasterEntryEmpty(ORX::String("Finale"), i)) << i;
    COMPtr<IKSObject> object = QueryAs<IKSObject>(page.get());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetObjectType(), 6);

    Undo(add.get());
    EXPECT_EQ(PageCount(), 1u);
    EXPECT_EQ(engine.Pages().FindSubmasterPage(ORX::String("Finale")), -1);
    ASSERT_EQ(Do(add.get()), S_OK);
    EXPECT_EQ(PageAt(1).get(), page.get()) << "redo adds the same page";
}

TEST_F(LightingEnginePagesTest, ANewPageTakesItsProposedNameOnlyWhenNoPageHasIt)
{
    AddPages({"Act 1"});
    struct Case
    {
        const char *proposed;
        bool keeps;
    };
    // Pages from earlier cases stay, so the order matters: Act 2 is free the first time and taken
    // the third. A taken or empty name does not stop the creation, the page gets another name.
    const Case cases[] = {{"Act 2", true}, {"Act 1", false}, {"Act 2", false}, {"", false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string("proposed \"") + c.proposed + "\"");
        const ORX::String proposed(c.proposed);
        COMPtr<IAction> add = engine.Pages().CreateAddSubmasterPageAction(proposed);
        ASSERT_TRUE(add);
        ASSERT_EQ(Do(add.get()), S_OK);
        ORX::String name;
        PageAt(PageCount() - 1)->GetName(&name);
        EXPECT_EQ(name == proposed, c.keeps);
        EXPECT_FALSE(name.empty());
        // Exactly one page has the name it was given.
        EXPECT_EQ(engine.Pages().FindSubmasterPage(name), static_cast<LONG>(PageCount() - 1));
    }
}

// The effects container with the engine's own helpers for it.
class LightingEngineEffectsTest : public LightingEnginePagesTest
{
protected:
    IContainer *Effects() { return engine.Containers().Get(EngineContainers::kEffects); }
    DWORD EffectCount()
    {
        DWORD count = 0;
        Effects()->GetCount(&count);
        return count;
    }
    LONG PositionOf(IUnknown *effect)
    {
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
        COMPtr<ISequence> sequence = engine.Containers().NewSequence(ORX::String(name));
        // A COM object can have a different address for each interface, and its IUnknown is the
        // one fit for comparison. Appending that pointer and returning it lets tests look the
        // effect up and compare it later.
        COMPtr<IUnknown> identity = Identity(sequence.get());
        EXPECT_EQ(Effects()->Append(identity.get()), S_OK);
        return identity;
    }
    COMPtr<IUnknown> AppendScene()
    {
        // Made without a channel map, as it stands in the container as an effect that is not a
        // sequence and has no name.
        COMPtr<IUnknown> scene = Identity(static_cast<IScene *>(CreateScene(nullptr)));
        EXPECT_EQ(Effects()->Append(scene.get()), S_OK);
        return scene;
    }
};

TEST_F(LightingEngineEffectsTest, DeletingAnEffectTakesItOutAndUndoPutsItBackAtItsOldPlace)
{
    const COMPtr<IUnknown> effects[3] = {AppendSequence("Chase"), AppendScene(), AppendSequence("Wave")};
    struct Case
    {
        const char *name;
        DWORD position;
        const char *actionName;
    };
    // The scene in the middle has no name, so its action shows it as untitled, while the sequences
    // show theirs. The three positions cover putting an effect back at the start, between two
    // others and at the end.
    const Case cases[] = {
        {"first", 0, "Delete Effect: Chase"},
        {"middle", 1, "Delete Effect: <Untitled>"},
        {"last", 2, "Delete Effect: Wave"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        IUnknown *effect = effects[c.position].get();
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
        Undo(remove.get());
        for (DWORD i = 0; i < 3; ++i)
            EXPECT_EQ(PositionOf(effects[i].get()), static_cast<LONG>(i));
    }
}

TEST_F(LightingEngineEffectsTest, AnEffectInUseOrNotAmongTheEffectsCannotBeDeleted)
{
    const COMPtr<IUnknown> chase = AppendSequence("Chase");
    COMPtr<Scene> holder(CreateScene(engine.Edits().GetChannelMap()));
    COMPtr<ILightSource> source = QueryAs<ILightSource>(chase.get());
    COMPtr<IEffect> effect = QueryAs<IEffect>(chase.get());
    ASSERT_TRUE(source && effect);

    // Taking the sequence in as a child raises its use count to 1, and with the scene holding it
    // no delete action is made. RemoveChild brings the count back to 0 and the action can be made
    // again, so an effect that a scene still holds stays among the effects.
    ASSERT_EQ(holder->AddChild(source.get(), 255), S_OK);
    EXPECT_EQ(effect->GetUseCount(), 1);
    EXPECT_FALSE(engine.Containers().CreateDeleteEffectAction(chase.get())) << "held by a scene";
    ASSERT_EQ(holder->RemoveChild(source.get()), S_OK);
    EXPECT_EQ(effect->GetUseCount(), 0);
    EXPECT_TRUE(engine.Containers().CreateDeleteEffectAction(chase.get())) << "let go";

    // Made by the engine but not appended, so it is unused and still cannot be deleted: there is
    // no place to take it from.
    const COMPtr<ISequence> stray = engine.Containers().NewSequence(ORX::String("Stray"));
    EXPECT_FALSE(engine.Containers().CreateDeleteEffectAction(stray.get())) << "not among the effects";
    EXPECT_FALSE(engine.Containers().CreateDeleteEffectAction(nullptr));
}

CompositeAction *AsComposite(IAction *action)
{
    return dynamic_cast<CompositeAction *>(action);
}

TEST_F(LightingEngineEffectsTest, CreatingSeveralPagesOrSequencesIsOneUndoableStepWithDistinctNames)
{
    AddPages({"Act 1"});
    AppendSequence("Chase");
    struct Case
    {
        const char *name;
        bool sequences;
        std::vector<const char *> proposed;
        std::vector<bool> keeps;
    };
    // The second Encore collides with the first from the same step, not with a page that existed
    // when the action was made, so names have to be told apart within the step as well. Act 1 and
    // Chase collide with what is already there. An empty list still gives an action that runs and
    // adds nothing.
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
        // The new items are expected at before, before + 1 and so on, in the order of the proposed
        // names. With two pages made after Act 1 these are positions 1 and 2.
        DWORD before = 0;
        container->GetCount(&before);
        COMPtr<IAction> create = c.sequences ? engine.Containers().CreateSequencesAction(names)
                                             : engine.Pages().CreateSubmasterPagesAction(names);
        ASSERT_TRUE(create);
        EXPECT_EQ(NameOf(create.get()),
                  ORX::String(c.sequences ? "Create Sequences" : "Create Submaster Pages"));
        ASSERT_NE(AsComposite(create.get()), nullptr);
        EXPECT_EQ(AsComposite(create.get())->SubActionCount(), names.size());

        ASSERT_EQ(Do(create.get()), S_OK);
        DWORD after = 0;
        container->GetCount(&after);
        ASSERT_EQ(after, before + names.size());
        std::vector<std::string> made;
        for (DWORD i = 0; i < names.size(); ++i)
        {
            COMPtr<INameableObject> item;
            container->GetItemAs(before + i, INameableObject::iid, item.putVoid());
            ASSERT_TRUE(item);
            const std::string name = ORX::String(*item->GetName()).narrow();
            EXPECT_EQ(name == c.proposed[i], c.keeps[i]) << name;
            for (const std::string &earlier : made)
                EXPECT_NE(name, earlier);
            made.push_back(name);
            if (c.sequences)
            {
                COMPtr<ISequence> face = QueryAs<ISequence>(item.get());
                ASSERT_TRUE(face) << name;
                EXPECT_EQ(dynamic_cast<Sequence *>(face.get())->ChannelMap(), engine.Face().GetLightMap());
            }
        }
        Undo(create.get());
        container->GetCount(&after);
        EXPECT_EQ(after, before) << "undo takes out every one";
    }
}

TEST_F(LightingEngineEffectsTest, SequencesAreCountedAmongTheEffectsAloneAndAreBorrowed)
{
    AppendScene();
    const COMPtr<IUnknown> chase = AppendSequence("Chase");
    AppendScene();
    const COMPtr<IUnknown> wave = AppendSequence("Wave");
    struct Case
    {
        DWORD n;
        IUnknown *expected;
    };
    // The effects are scene, Chase, scene, Wave at positions 0 to 3. Scenes are passed over in the
    // count, so number 1 is Wave at position 3, and numbers 2 and 100 find no sequence.
    const Case cases[] = {{0, chase.get()}, {1, wave.get()}, {2, nullptr}, {100, nullptr}};
    for (const Case &c : cases)
    {
        // A plain pointer with no reference to give back: the effects container keeps the sequence
        // alive.
        ISequence *found = engine.Containers().GetSequence(c.n);
        EXPECT_EQ(found ? Identity(found).get() : nullptr, c.expected) << c.n;
    }
}

TEST_F(LightingEngineEffectsTest, ANewSequenceIsANamedUnusedEffectOnTheEnginesMap)
{
    AppendSequence("Chase");
    const COMPtr<ISequence> fresh = engine.Containers().NewSequence(ORX::String("Wave"));
    // NewSequence does not append, so there is one effect, Chase, when the name is checked. Wave
    // is therefore kept and the second Chase gets another name.
    const COMPtr<ISequence> again = engine.Containers().NewSequence(ORX::String("Chase"));
    ASSERT_TRUE(fresh && again);
    EXPECT_EQ(fresh->GetName(), ORX::String("Wave"));
    EXPECT_NE(again->GetName(), ORX::String("Chase")) << "an effect has that name already";
    const COMPtr<IKSObject> object = QueryAs<IKSObject>(fresh.get());
    const COMPtr<IEffect> effect = QueryAs<IEffect>(fresh.get());
    const COMPtr<INameableObject> named = QueryAs<INameableObject>(fresh.get());
    ASSERT_TRUE(object && effect && named);
    EXPECT_EQ(object->GetObjectType(), 2);
    EXPECT_EQ(effect->GetUseCount(), 0);
    EXPECT_FALSE(effect->IsSeparateEffect());
    EXPECT_EQ(*named->GetName(), ORX::String("Wave"));
    EXPECT_EQ(dynamic_cast<Sequence *>(fresh.get())->ChannelMap(), engine.Face().GetLightMap());

    // One name behind both faces; the nameable one renames undoably.
    ORX::String renamed("Ripple");
    COMPtr<IAction> rename(named->MakeRenameAction(&renamed));
    ASSERT_TRUE(rename);
    ASSERT_EQ(Do(rename.get()), S_OK);
    // Renamed through one interface and read through the other; undo has to show on both.
    EXPECT_EQ(fresh->GetName(), renamed);
    Undo(rename.get());
    EXPECT_EQ(fresh->GetName(), ORX::String("Wave"));
    EXPECT_EQ(*named->GetName(), ORX::String("Wave"));
}

// Adds a log of button events to the page tests. It is subscribed after the base has set up and
// detached before the base shuts the engine down, so the engine does not call a log that is gone.
class LightingEngineButtonsTest : public LightingEnginePagesTest
{
protected:
    void SetUp() override
    {
        LightingEnginePagesTest::SetUp();
        static_cast<ISubject &>(engine).Subscribe(log.get(), ButtonsChangedMsgId(), 1);
    }
    void TearDown() override
    {
        static_cast<ISubject &>(engine).Detach(log.get());
        LightingEnginePagesTest::TearDown();
    }
    DWORD ButtonPageCount()
    {
        DWORD count = 0;
        engine.Pages().Buttons().Pages()->GetCount(&count);
        return count;
    }
    std::string ButtonPageName(DWORD position)
    {
        COMPtr<IButtonPage> page;
        engine.Pages().Buttons().Pages()->GetItemAs(position, IButtonPage::iid, page.putVoid());
        ORX::String name;
        if (page)
            page->GetName(&name);
        return name.narrow();
    }
    void AddButtonPages(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
        {
            COMPtr<IAction> add = engine.Pages().CreateButtonPageAction(ORX::String(name));
            ASSERT_TRUE(add) << name;
            ASSERT_EQ(Do(add.get()), S_OK) << name;
        }
    }
    std::string Label(IKSButton *button)
    {
        ORX::String label;
        button->GetLabel(&label);
        return label.narrow();
    }

    COMPtr<PageLog> log{new PageLog};
};

TEST_F(LightingEngineButtonsTest, CreatingAButtonPageAppendsOneOf32ButtonsUndoTakesItOutRedoPutsItBack)
{
    EXPECT_EQ(engine.Face().GetButton(0), nullptr) << "no page yet";
    COMPtr<IAction> add = engine.Pages().CreateButtonPageAction(ORX::String("Main"));
    ASSERT_TRUE(add);
    EXPECT_EQ(NameOf(add.get()), ORX::String("Create new button page"));
    ASSERT_EQ(Do(add.get()), S_OK);
    ASSERT_EQ(ButtonPageCount(), 1u);
    EXPECT_EQ(ButtonPageName(0), "Main");
    COMPtr<IButtonPage> page;
    engine.Pages().Buttons().Pages()->GetItemAs(0, IButtonPage::iid, page.putVoid());
    ASSERT_TRUE(page);
    COMPtr<IContainer> buttons;
    ASSERT_EQ(page->GetButtons(buttons.put()), S_OK);
    DWORD count = 0;
    buttons->GetCount(&count);
    EXPECT_EQ(count, 32u);
    COMPtr<IKSObject> object = QueryAs<IKSObject>(page.get());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetObjectType(), 11);

    Undo(add.get());
    EXPECT_EQ(ButtonPageCount(), 0u);
    ASSERT_EQ(Do(add.get()), S_OK);
    EXPECT_EQ(ButtonPageCount(), 1u);

    // A name a page has already is numbered; the empty name too.
    AddButtonPages({"Main", ""});
    ASSERT_EQ(ButtonPageCount(), 3u);
    EXPECT_NE(ButtonPageName(1), "Main");
    // The three names have to differ: Main stays with the first page, the second Main and the
    // empty name are each replaced.
    EXPECT_NE(ButtonPageName(1), ButtonPageName(2));
    EXPECT_FALSE(ButtonPageName(2).empty());
}

TEST_F(LightingEngineButtonsTest, LoadingAPageByNameChoosesItsButtonsByNumber)
{
    AddButtonPages({"Main", "Effects"});
    struct Case
    {
        const char *page;
        bool loads;
        DWORD current;
    };
    // Buttons are looked up on the page loaded last, so the list ends with Effects for the checks
    // below. Nowhere is refused and leaves page 1 current, with no event.
    const Case loads[] = {
        {"Effects", true, 1}, {"Nowhere", false, 1}, {"Main", true, 0}, {"Effects", true, 1}};
    for (const Case &c : loads)
    {
        const int before = log->loads;
        EXPECT_EQ(engine.Face().LoadButtonPage(ORX::String(c.page)), c.loads) << c.page;
        EXPECT_EQ(engine.Face().GetCurrentButtonPage(), c.current) << c.page;
        EXPECT_EQ(log->loads - before, c.loads ? 1 : 0) << c.page << ": observers told";
    }

    struct ButtonCase
    {
        DWORD number;
        const char *label; // null: no button
    };
    // Numbers count from 0 and labels from 1, so number 31 is Button 32, the last of the page.
    // Number 32 is one past it, and 0xFFFFFFFF is the largest DWORD; neither gives a button.
    const ButtonCase buttons[] = {
        {0, "Button 1"}, {1, "Button 2"}, {31, "Button 32"}, {32, nullptr}, {0xFFFFFFFF, nullptr}};
    for (const ButtonCase &c : buttons)
    {
        IKSButton *button = engine.Face().GetButton(c.number);
        if (!c.label)
        {
            EXPECT_EQ(button, nullptr) << c.number;
            continue;
        }
        ASSERT_NE(button, nullptr) << c.number;
        EXPECT_EQ(Label(button), c.label);
    }

    // The button belongs to the chosen page: one held down on a page stays with that page.
    ASSERT_EQ(engine.Face().GetButton(4)->Down(), S_OK);
    ASSERT_TRUE(engine.Face().LoadButtonPage(ORX::String("Main")));
    // The same number now gives the button of Main, which was not pressed. The one on Effects
    // keeps its state while another page is shown and is found still down on the return.
    EXPECT_FALSE(engine.Face().GetButton(4)->IsDown());
    ASSERT_TRUE(engine.Face().LoadButtonPage(ORX::String("Effects")));
    EXPECT_TRUE(engine.Face().GetButton(4)->IsDown());
}

} // namespace
