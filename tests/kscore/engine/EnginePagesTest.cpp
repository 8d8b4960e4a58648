// The engine's submaster pages and button pages: loading a page by name through the chooser, the loaded
// page kept while pages before it come and go, the lookups, the undoable creation with unique names, a
// recorded submaster entry playing on its fader until undone, and button pages chosen by name.

#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/engine/SubMasterPage.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/CompartmentPatchActions.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureEditActions.h"
#include "kscore/model/ISubMasterPage.h"
#include "kscore/model/RecordSubMasterAction.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/CompositeAction.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

#include <functional>
#include <string>
#include <vector>

namespace {

// Adds nothing to PageShowTest but a suite name. These tests tell whether a page plays from the
// observer counts of its scenes, and not from levels at a driver, so they need no patched light.
class EnginePagesTest : public PageShowTest
{
};

// Keeps one PageLog subscribed to button page changes for the length of each test. The log counts
// up without being reset, so a test compares the count before and after a call.
class EngineButtonsTest : public PageShowTest
{
protected:
    void SetUp() override
    {
        PageShowTest::SetUp();
        static_cast<ISubject &>(engine).Subscribe(log.get(), ButtonsChangedMsgId(), 1);
    }
    void TearDown() override
    {
        // The mirror of SetUp: the log leaves the engine's observers before the base takes the
        // show down and before the log member itself goes.
        static_cast<ISubject &>(engine).Detach(log.get());
        PageShowTest::TearDown();
    }
    DWORD ButtonPageCount()
    {
        DWORD count = 0;
        engine.Pages().Buttons().Pages()->GetCount(&count);
        return count;
    }
    // A position without a page gives the empty string, since the name is filled in only when the
    // page was found. An expectation that a name is not empty therefore also fails on a missing
    // page.
    std::string ButtonPageName(DWORD position)
    {
        COMPtr<IButtonPage> page;
        engine.Pages().Buttons().Pages()->GetItemAs(position, IButtonPage::iid, page.putVoid());
        ORX::String name;
        if (page)
            page->GetName(&name);
        return name.narrow();
    }
    // A failed ASSERT returns from this helper only. The calling test runs on with fewer pages, so
    // a test that relies on their number checks it itself.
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

// Builds on FixtureShowTest because its test reads the result as a level at the driver, which
// needs a patched fixture.
class EnginePagesRecordTest : public FixtureShowTest
{
};

TEST_F(EnginePagesTest, LoadingAPageByNameSelectsItAndPutsItsScenesOnTheSubmasters)
{
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), -1);
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPage(), nullptr) << "nothing loaded yet";
    AddPages({"Act 1", "Act 2", "Act 3"});
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPage(), nullptr) << "pages made, still none loaded";
    // A submaster that plays a scene observes it: a scene's observer count says how many play it.
    const COMPtr<Scene> first = Record(1, 0), last = Record(1, 31), third = Record(2, 5);
    COMPtr<PageLog> log(new PageLog);
    static_cast<ISubject &>(engine).Subscribe(log.get(), SubMasterPageChangedMsgId(), 1);

    // The index, the text and the three observer counts are the state expected after the call,
    // whether or not the load succeeded.
    struct Case
    {
        const char *name;
        bool loads;
        LONG index;
        const char *text;
        LONG first, last, third;
    };
    // The cases run in order, each from the state the one before left. "Nowhere" and "" come after
    // "Act 3", so a refused load must leave index 2 and the counts 0, 0, 1. The second "Act 2"
    // shows that its scenes are let go and taken up again once, not twice. "Act 1" holds no scene,
    // so loading it brings all three counts to 0.
    const Case cases[] = {
        {"Act 2", true, 1, "Act 2", 1, 1, 0},    {"Act 3", true, 2, "Act 3", 0, 0, 1},
        {"Nowhere", false, 2, "Act 3", 0, 0, 1}, {"", false, 2, "Act 3", 0, 0, 1},
        {"Act 2", true, 1, "Act 2", 1, 1, 0},    {"Act 1", true, 0, "Act 1", 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string("load \"") + c.name + "\"");
        // Only the difference counts: a load that succeeds tells the observers once, a refused
        // name not at all.
        const int loadsBefore = log->loads;
        EXPECT_EQ(engine.Pages().LoadSubmasterPage(ORX::String(c.name)), c.loads);
        EXPECT_EQ(log->loads - loadsBefore, c.loads ? 1 : 0);
        EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), c.index);
        ORX::String text;
        EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageName(&text), S_OK);
        EXPECT_EQ(text, ORX::String(c.text));
        // Compares pointers, so the current page must be the very object in the container and not
        // just one of the same name.
        EXPECT_EQ(engine.Pages().GetCurrentSubmasterPage(), PageAt(static_cast<DWORD>(c.index)).get());
        EXPECT_EQ(first->ObserverCount(), c.first);
        EXPECT_EQ(last->ObserverCount(), c.last);
        EXPECT_EQ(third->ObserverCount(), c.third);
    }
    static_cast<ISubject &>(engine).Detach(log.get());
}

TEST_F(EnginePagesTest, NoPageByNameDarkensEverySubmasterAndTheChooserFollowsTheContainer)
{
    AddPages({"Act 1"});
    const COMPtr<Scene> scene = Record(0, 3);
    ASSERT_TRUE(engine.Pages().LoadSubmasterPage(ORX::String("Act 1")));
    // Needed for the check further down: the count falling to 0 proves something only if the scene
    // was playing before.
    ASSERT_EQ(scene->ObserverCount(), 1);

    // "<>" is the choice for no page and counts as a successful load, with index -1 as its result.
    // An unknown name such as "Act 9" returns false instead.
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
    // With two pages in the container, choice 1 is the second page. Choices thus line up with
    // container positions, and "<>" does not shift them by one.
    EXPECT_EQ(engine.Pages().GetSubPages()->GetChoice(1, nullptr, &choice), S_OK);
    EXPECT_EQ(choice, ORX::String("Act 2"));
}

TEST_F(EnginePagesTest, AddingOrRemovingPagesLoadsNoOtherPage)
{
    AddPages({"Act 1", "Act 2", "Act 3"});
    const COMPtr<Scene> second = Record(1, 0), third = Record(2, 0);
    ASSERT_TRUE(engine.Pages().LoadSubmasterPage(ORX::String("Act 2")));
    // Subscribed after Act 2 was loaded, so its count starts at 0 and must still be 0 at the end:
    // any load told from here on is one nobody asked for.
    COMPtr<PageLog> log(new PageLog);
    static_cast<ISubject &>(engine).Subscribe(log.get(), SubMasterPageChangedMsgId(), 1);

    // Act 1 goes: the chooser's position 1 now names Act 3, which must not replace Act 2 on stage.
    COMPtr<IAction> remove = engine.Pages().CreateRemoveSubmasterPageAction(ORX::String("Act 1"));
    ASSERT_TRUE(remove);
    ASSERT_EQ(Do(remove.get()), S_OK);
    EXPECT_EQ(second->ObserverCount(), 1);
    EXPECT_EQ(third->ObserverCount(), 0);
    // Appending a page between the removal and its undo makes the undo work on a container that
    // has changed since. Act 2 must keep playing through that as well.
    AddPages({"Act 4"});
    Undo(remove.get());
    EXPECT_EQ(second->ObserverCount(), 1);
    EXPECT_EQ(third->ObserverCount(), 0);
    EXPECT_EQ(log->loads, 0);
    static_cast<ISubject &>(engine).Detach(log.get());
}

TEST_F(EnginePagesTest, TheLoadedPageStaysCurrentWherePagesBeforeItComeAndGo)
{
    AddPages({"Act 1", "Act 2", "Act 3"});
    ASSERT_TRUE(engine.Pages().LoadSubmasterPage(ORX::String("Act 2")));
    COMPtr<IAction> removeFirst = engine.Pages().CreateRemoveSubmasterPageAction(ORX::String("Act 1"));
    ASSERT_TRUE(removeFirst);
    // Declared outside the steps because one step creates and runs the action and a later one
    // undoes it. The lambdas reach it by reference.
    COMPtr<IAction> removeLoaded;
    struct Step
    {
        const char *name;
        std::function<void()> act;
        LONG position; // of the current page; -1 none
    };
    // Act 2 starts at position 1. Removing Act 1 moves it to 0, appending Act 4 behind it changes
    // nothing, and the undo moves it back to 1. Removing Act 2 itself leaves -1, and undoing that
    // makes it current at 1 again without another load call. The order of the steps matters, as
    // each builds on the last.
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
        // The pointer must be there exactly when a position is expected. Stopping here also keeps
        // the calls on the page below from running on null.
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

TEST_F(EnginePagesTest, PagesAreFoundByTheirExactName)
{
    AddPages({"Act 1", "Act 2"});
    struct Case
    {
        const char *name;
        LONG position;
    };
    // "Act" is the start of two names and must not match. "<>" stands for no page in the chooser
    // but is not itself a page, so it is not found either.
    const Case cases[] = {{"Act 1", 0}, {"Act 2", 1}, {"Act 3", -1}, {"Act", -1}, {"", -1}, {"<>", -1}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(engine.Pages().FindSubmasterPage(ORX::String(c.name)), c.position) << c.name;
        // Free means only that no page has the name, so "" counts as free. A new page proposed
        // with "" is still given another name.
        EXPECT_EQ(engine.Pages().IsSubmasterPageNameFree(ORX::String(c.name)), c.position < 0) << c.name;
    }
}

TEST_F(EnginePagesTest, AnEntryIsEmptyUnlessItsPageHoldsASceneCueThere)
{
    AddPages({"Act 1", "Act 2"});
    Record(1, 0);
    Record(1, 31);
    // Something that is no scene cue.
    COMPtr<IUnknown> other(static_cast<IScene *>(CreateScene(engine.Edits().GetChannelMap())));
    // Entry 7 is filled, but not with a scene cue. It tells a check of the kind of object from a
    // mere check for null.
    ASSERT_EQ(EntriesOf(1)->Replace(7, other.get()), S_OK);
    struct Case
    {
        const char *page;
        DWORD entry;
        bool empty;
    };
    // Entry 32 is one past the last of the 32, and "Act 9" is no page at all: both answer empty
    // rather than fail.
    const Case cases[] = {
        {"Act 2", 0, false}, {"Act 2", 31, false}, {"Act 2", 1, true}, {"Act 2", 7, true},
        {"Act 2", 32, true}, {"Act 1", 0, true},   {"Act 9", 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(engine.Pages().IsSubmasterEntryEmpty(ORX::String(c.page), c.entry), c.empty)
            << c.page << " entry " << c.entry;
}

TEST_F(EnginePagesTest, CreatingAPageAddsOneOf32EmptyEntriesUndoTakesItOutRedoPutsItBack)
{
    AddPages({"Act 1"});
    COMPtr<IAction> add = engine.Pages().CreateAddSubmasterPageAction(ORX::String("Finale"));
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
        EXPECT_TRUE(engine.Pages().IsSubmasterEntryEmpty(ORX::String("Finale"), i)) << i;
    COMPtr<IKSObject> object = QueryAs<IKSObject>(page.get());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetObjectType(), 6);

    Undo(add.get());
    EXPECT_EQ(PageCount(), 1u);
    EXPECT_EQ(engine.Pages().FindSubmasterPage(ORX::String("Finale")), -1);
    ASSERT_EQ(Do(add.get()), S_OK);
    // The test has held its reference to the page since before the undo, so no new page can have
    // taken over the address. Equal pointers therefore prove it is the same object.
    EXPECT_EQ(PageAt(1).get(), page.get()) << "redo adds the same page";
}

TEST_F(EnginePagesTest, ANewPageTakesItsProposedNameOnlyWhenNoPageHasIt)
{
    AddPages({"Act 1"});
    struct Case
    {
        const char *proposed;
        bool keeps;
    };
    // Pages pile up from case to case: the first "Act 2" is kept, and the second is refused
    // because of it.
    const Case cases[] = {{"Act 2", true}, {"Act 1", false}, {"Act 2", false}, {"", false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string("proposed \"") + c.proposed + "\"");
        const ORX::String proposed(c.proposed);
        COMPtr<IAction> add = engine.Pages().CreateAddSubmasterPageAction(proposed);
        ASSERT_TRUE(add);
        ASSERT_EQ(Do(add.get()), S_OK);
        ORX::String name;
        // A new page is appended, so the one just made is at the last position.
        PageAt(PageCount() - 1)->GetName(&name);
        EXPECT_EQ(name == proposed, c.keeps);
        EXPECT_FALSE(name.empty());
        // Exactly one page has the name it was given.
        EXPECT_EQ(engine.Pages().FindSubmasterPage(name), static_cast<LONG>(PageCount() - 1));
    }
}

TEST_F(EnginePagesRecordTest, ARecordedSubmasterPlaysOnItsFaderUntilUndone)
{
    COMPtr<IFixture> a = DimmerFixture(1, 40);
    COMPtr<IAction> add = Added(0, false, {a.get()});
    ASSERT_EQ(Do(add.get()), S_OK);
    // Pages made by the test give it direct access to their entries, which it uses further down to
    // place a cue without an action.
    COMPtr<TestSubMasterPage> pages[2] = {COMPtr<TestSubMasterPage>(new TestSubMasterPage),
                                          COMPtr<TestSubMasterPage>(new TestSubMasterPage)};
    for (const auto &page : pages)
        engine.Pages().GetSubmasterPageContainer()->Append(static_cast<ISubMasterPage *>(page.get()));
    COMPtr<EventLog> log(new EventLog);
    static_cast<ISubject &>(engine).Subscribe(log.get(), SubMasterPageChangedMsgId(), 1);

    COMPtr<Scene> look(CreateScene(engine.Edits().GetChannelMap()));
    look->SetLevelByIndex(engine.Channels().AttributeIndex(kAttributeIntensity), 255);
    COMPtr<ISceneCue> cue(new TestSceneCue(static_cast<IScene *>(look.get())));
    // Submaster 12 (past the faders the DMX input sets) at full.
    constexpr DWORD kEntry = 12;
    // With the fader already at full, the driver's level depends only on whether the entry plays:
    // 255 with the look on it, 0 without.
    engine.Tree().Faders()[LightSourceTree::kFirstSubmasterFader + kEntry]->SetLevel(255);

    EXPECT_FALSE(engine.Pages().LoadSubmasterPageByIndex(2)) << "no third page";
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(0));
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), 0);
    // Drops what the loads above reported, so that each case counts only the events of its own
    // recording.
    log->events.clear();

    struct Case
    {
        const char *name;
        LONG page;
        BYTE level;
        std::size_t events;
    };
    // Recording on the current page 0 plays at the next pass and sends one event. Recording on
    // page 1 only stores the cue: the level stays 0 and nothing is sent.
    const Case cases[] = {{"the current page", 0, 255, 1}, {"another page", 1, 0, 0}};
    for (const Case &c : cases)
    {
        COMPtr<IAction> record(new RecordSubMasterAction(&engine.Pages(), kEntry, c.page, cue.get()));
        ASSERT_EQ(Do(record.get()), S_OK) << c.name;
        engine.Pass().RunPass();
        EXPECT_EQ(driver.Level(40), c.level) << c.name;
        ASSERT_EQ(log->events.size(), c.events) << c.name;
        if (c.events)
        {
            EXPECT_EQ(log->events[0].second, static_cast<void *>(cue.get()))
                << c.name << ": told with the cue";
        }
        Undo(record.get());
        // The undo shows at the driver only after another pass.
        engine.Pass().RunPass();
        EXPECT_EQ(driver.Level(40), 0) << c.name << ": undone";
        log->events.clear();
    }

    // The other page becomes current: its entries load; -1 darkens every submaster.
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(1));
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(40), 0);
    // The cue goes straight into the container. Loading index 1 once more, though it is already
    // current, must read the entries again and bring the look to 255.
    pages[1]->entries->Replace(kEntry, static_cast<ISceneCue *>(cue.get()));
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(1));
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(40), 255);
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(-1));
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(40), 0);
    // Page 1 still holds the cue at this entry, so a reload that used the last loaded page would
    // light the dimmer again.
    engine.Pages().ReloadSubmaster(kEntry);
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(40), 0) << "no current page, nothing reloads";
    static_cast<ISubject &>(engine).Detach(log.get());
}

TEST_F(EngineButtonsTest, CreatingAButtonPageAppendsOneOf32ButtonsUndoTakesItOutRedoPutsItBack)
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
    EXPECT_NE(ButtonPageName(1), ButtonPageName(2));
    EXPECT_FALSE(ButtonPageName(2).empty());
}

TEST_F(EngineButtonsTest, LoadingAPageByNameChoosesItsButtonsByNumber)
{
    AddButtonPages({"Main", "Effects"});
    struct Case
    {
        const char *page;
        bool loads;
        DWORD current;
    };
    // "Nowhere" must leave page 1 chosen. The last case leaves "Effects" chosen, and the button
    // checks below work on that page.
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
    // Numbers count from 0 and labels from 1, so 31 gives "Button 32". 32 is the first number past
    // the page, and 0xFFFFFFFF is the largest DWORD, which would read as -1 if taken as signed.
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
    // Number 4 now means the button on "Main", which was never pressed. No release is sent in
    // between, so back on "Effects" the same number must find its button still down.
    ASSERT_TRUE(engine.Face().LoadButtonPage(ORX::String("Main")));
    EXPECT_FALSE(engine.Face().GetButton(4)->IsDown());
    ASSERT_TRUE(engine.Face().LoadButtonPage(ORX::String("Effects")));
    EXPECT_TRUE(engine.Face().GetButton(4)->IsDown());
}

} // namespace
