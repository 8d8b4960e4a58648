// The engine's submaster pages on a real engine: loading a page by name through the chooser, the lookups,
// and the undoable creation of pages with unique names.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/SubMasterPage.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

HRESULT Do(IAction *action)
{
    SHORT flags = 0;
    return action->Execute(&flags);
}

void Undo(IAction *action)
{
    SHORT flags = 0;
    action->Undo(&flags);
}

ORX::String NameOf(IAction *action)
{
    ORX::String name;
    action->GetName(&name);
    return name;
}

// Counts the engine's notifications of a loaded page.
class PageLog final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override
    {
        ++loads;
        return S_OK;
    }
    int loads = 0;
};

class LightingEnginePagesTest : public ModelTest
{
protected:
    void TearDown() override { engine.Shutdown(); }

    IContainer *Pages() { return engine.GetSubmasterPageContainer(); }
    DWORD PageCount()
    {
        DWORD count = 0;
        Pages()->GetCount(&count);
        return count;
    }
    COMPtr<ISubMasterPage> PageAt(DWORD position)
    {
        COMPtr<ISubMasterPage> page;
        Pages()->GetItemAs(position, ISubMasterPage::iid, page.putVoid());
        return page;
    }
    COMPtr<IContainer> EntriesOf(DWORD position)
    {
        COMPtr<IContainer> entries;
        if (COMPtr<ISubMasterPage> page = PageAt(position))
            page->GetEntries(entries.put());
        return entries;
    }
    // Adds pages through the engine's factory, as the show does.
    void AddPages(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
        {
            COMPtr<IAction> add = engine.CreateAddSubmasterPageAction(ORX::String(name));
            ASSERT_TRUE(add) << name;
            ASSERT_EQ(Do(add.get()), S_OK) << name;
        }
    }
    // A scene on the engine's map and a scene cue of it in the page's entry.
    COMPtr<Scene> Record(DWORD page, DWORD entry)
    {
        COMPtr<Scene> scene(CreateScene(engine.GetChannelMap()));
        COMPtr<ISceneCue> cue(new TestSceneCue(static_cast<IScene *>(scene.get())));
        EXPECT_EQ(EntriesOf(page)->Replace(entry, cue.get()), S_OK);
        return scene;
    }

    FakeClock clock{1'000'000};
    bool framework = TestFramework() != nullptr;
    LightingEngine engine{clock, false};
};

TEST_F(LightingEnginePagesTest, LoadingAPageByNameSelectsItAndPutsItsScenesOnTheSubmasters)
{
    EXPECT_EQ(engine.GetCurrentSubmasterPageIndex(), -1);
    EXPECT_EQ(engine.GetCurrentSubmasterPage(), nullptr) << "nothing loaded yet";
    AddPages({"Act 1", "Act 2", "Act 3"});
    EXPECT_EQ(engine.GetCurrentSubmasterPage(), nullptr) << "pages made, still none loaded";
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
    const Case cases[] = {
        {"Act 2", true, 1, "Act 2", 1, 1, 0},    {"Act 3", true, 2, "Act 3", 0, 0, 1},
        {"Nowhere", false, 2, "Act 3", 0, 0, 1}, {"", false, 2, "Act 3", 0, 0, 1},
        {"Act 2", true, 1, "Act 2", 1, 1, 0},    {"Act 1", true, 0, "Act 1", 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string("load \"") + c.name + "\"");
        const int loadsBefore = log->loads;
        EXPECT_EQ(engine.LoadSubmasterPage(ORX::String(c.name)), c.loads);
        EXPECT_EQ(log->loads - loadsBefore, c.loads ? 1 : 0);
        EXPECT_EQ(engine.GetCurrentSubmasterPageIndex(), c.index);
        ORX::String text;
        EXPECT_EQ(engine.GetCurrentSubmasterPageName(&text), S_OK);
        EXPECT_EQ(text, ORX::String(c.text));
        EXPECT_EQ(engine.GetCurrentSubmasterPage(), PageAt(static_cast<DWORD>(c.index)).get());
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
    ASSERT_TRUE(engine.LoadSubmasterPage(ORX::String("Act 1")));
    ASSERT_EQ(scene->ObserverCount(), 1);

    EXPECT_TRUE(engine.LoadSubmasterPageByName(ORX::String("<>")));
    EXPECT_EQ(engine.GetCurrentSubmasterPageIndex(), -1);
    EXPECT_EQ(engine.GetCurrentSubmasterPage(), nullptr);
    EXPECT_EQ(scene->ObserverCount(), 0);
    EXPECT_FALSE(engine.LoadSubmasterPageByName(ORX::String("Act 9")));
    EXPECT_EQ(engine.GetCurrentSubmasterPageIndex(), -1);

    // The chooser's class lists the pages as they come and go.
    IAdjusterClass *pages = engine.GetSubPagesCollection();
    ASSERT_NE(pages, nullptr);
    ORX::String key;
    pages->GetKey(&key);
    EXPECT_EQ(key, ORX::String("SubPages"));
    AddPages({"Act 2"});
    ORX::String choice;
    EXPECT_EQ(engine.GetSubPages()->GetChoice(1, nullptr, &choice), S_OK);
    EXPECT_EQ(choice, ORX::String("Act 2"));
}

TEST_F(LightingEnginePagesTest, PagesAreFoundByTheirExactName)
{
    AddPages({"Act 1", "Act 2"});
    struct Case
    {
        const char *name;
        LONG position;
    };
    const Case cases[] = {{"Act 1", 0}, {"Act 2", 1}, {"Act 3", -1}, {"Act", -1}, {"", -1}, {"<>", -1}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(engine.FindSubmasterPage(ORX::String(c.name)), c.position) << c.name;
        EXPECT_EQ(engine.IsSubmasterPageNameFree(ORX::String(c.name)), c.position < 0) << c.name;
    }
}

TEST_F(LightingEnginePagesTest, AnEntryIsEmptyUnlessItsPageHoldsASceneCueThere)
{
    AddPages({"Act 1", "Act 2"});
    Record(1, 0);
    Record(1, 31);
    // Something that is no scene cue.
    COMPtr<IUnknown> other(static_cast<IScene *>(CreateScene(engine.GetChannelMap())));
    ASSERT_EQ(EntriesOf(1)->Replace(7, other.get()), S_OK);
    struct Case
    {
        const char *page;
        DWORD entry;
        bool empty;
    };
    const Case cases[] = {
        {"Act 2", 0, false}, {"Act 2", 31, false}, {"Act 2", 1, true}, {"Act 2", 7, true},
        {"Act 2", 32, true}, {"Act 1", 0, true},   {"Act 9", 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine.IsSubmasterEntryEmpty(ORX::String(c.page), c.entry), c.empty)
            << c.page << " entry " << c.entry;
}

TEST_F(LightingEnginePagesTest, CreatingAPageAddsOneOf32EmptyEntriesUndoTakesItOutRedoPutsItBack)
{
    AddPages({"Act 1"});
    COMPtr<IAction> add = engine.CreateAddSubmasterPageAction(ORX::String("Finale"));
    ASSERT_TRUE(add);
    EXPECT_EQ(NameOf(add.get()), ORX::String("Create Submaster Page"));
    ASSERT_EQ(Do(add.get()), S_OK);
    ASSERT_EQ(PageCount(), 2u);
    const COMPtr<ISubMasterPage> page = PageAt(1);
    ORX::String name;
    page->GetName(&name);
    EXPECT_EQ(name, ORX::String("Finale"));
    COMPtr<IContainer> entries = EntriesOf(1);
    DWORD count = 0;
    entries->GetCount(&count);
    EXPECT_EQ(count, SubMasterPage::kEntryCount);
    for (DWORD i = 0; i < count; ++i)
        EXPECT_TRUE(engine.IsSubmasterEntryEmpty(ORX::String("Finale"), i)) << i;
    COMPtr<IKSObject> object = QueryAs<IKSObject>(page.get());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetObjectType(), 6);

    Undo(add.get());
    EXPECT_EQ(PageCount(), 1u);
    EXPECT_EQ(engine.FindSubmasterPage(ORX::String("Finale")), -1);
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
    const Case cases[] = {{"Act 2", true}, {"Act 1", false}, {"Act 2", false}, {"", false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string("proposed \"") + c.proposed + "\"");
        const ORX::String proposed(c.proposed);
        COMPtr<IAction> add = engine.CreateAddSubmasterPageAction(proposed);
        ASSERT_TRUE(add);
        ASSERT_EQ(Do(add.get()), S_OK);
        ORX::String name;
        PageAt(PageCount() - 1)->GetName(&name);
        EXPECT_EQ(name == proposed, c.keeps);
        EXPECT_FALSE(name.empty());
        // Exactly one page has the name it was given.
        EXPECT_EQ(engine.FindSubmasterPage(name), static_cast<LONG>(PageCount() - 1));
    }
}

} // namespace
