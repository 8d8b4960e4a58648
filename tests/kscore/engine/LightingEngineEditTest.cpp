// The show's undoable fixture, patch and submaster edits run against the real engine: what they change
// reaches the driver at the next pass, undo takes it back, and a running engine thread never outputs a
// half-changed layout. Also the start of a loaded show's output: drivers claimed, attached items started.

#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/IAttachedItem.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/CompartmentPatchActions.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureEditActions.h"
#include "kscore/model/ISubMasterPage.h"
#include "kscore/model/RecordSubMasterAction.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>

namespace {

// The patch type is registered on the first call and the static keeps its id, so later fixtures in
// this program share one type. Its one attribute is an 8-bit intensity, so a lit compartment shows
// as a single level on a single dimmer.
DWORD EditDimmer()
{
    static const DWORD type = RegisterPatchType("Edit dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// A fixture of count dimmer compartments on dimmers first, first + 1, ..., not in any show.
COMPtr<IFixture> DimmerFixture(DWORD count, DWORD first)
{
    return MakePatchFixture(EditDimmer(), count, first);
}

// The pointers are borrowed and stay usable as long as the fixtures hold their compartments. They
// come fixture by fixture, the order in which an add action places them, so the result can be
// compared with PatchOrder() address by address.
std::vector<IFixtureComp *> Compartments(std::initializer_list<IFixture *> fixtures)
{
    std::vector<IFixtureComp *> all;
    for (IFixture *fixture : fixtures)
        for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
            all.push_back(compartment.get());
    return all;
}

template <class T> InterfaceArray<T> ArrayOf(const std::vector<T *> &items)
{
    InterfaceArray<T> array;
    for (T *item : items)
        array.Add(item);
    return array;
}

// The engine's compartment container against the map's layout: every compartment laid out, none missing.
bool LayoutIsWhole(LightingEngine &engine)
{
    DWORD count = 0;
    engine.Edits().GetCompartmentContainer()->GetCount(&count);
    DWORD laidOut = 0;
    const DWORD *offsets = nullptr;
    engine.Channels().GetCompartmentOffsets(&laidOut, &offsets);
    // Equal counts alone do not prove a whole layout, since a compartment without a place still
    // takes an entry, marked kNoIndex. Offsets of 0, kNoIndex, 2 for three compartments match in
    // count, but find stops at the second entry and the result is false. An empty patch counts as
    // whole: find over no entries gives the end at once.
    return laidOut == count && std::find(offsets, offsets + laidOut, kNoIndex) == offsets + laidOut;
}

// Hears what the engine tells its observers: each event id with its data.
class EventLog final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        events.push_back({eventId, data});
        return S_OK;
    }
    std::vector<std::pair<DWORD, void *>> events;
};

// Runs a real engine with a memory driver in place of hardware. Tests change the show through
// actions, set levels in the mimic, call RunPass and read the result from the driver.
class LightingEngineEditTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_TRUE(engine.Edits().GetCompartmentContainer());
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
    }
    void TearDown() override { engine.Shutdown(); }

    // Every channel up to count at full in the mimic, then a pass.
    void AllFullAndPass(DWORD channels)
    {
        for (DWORD c = 0; c < channels; ++c)
        {
            // SetToValue takes no channel and works on the selected one, so the selection has to
            // come first. The single pass after the loop sends the whole set out together.
            engine.Tree().GetMimic().SelectChannel(c);
            engine.Tree().GetMimic().SetToValue(100, false);
        }
        engine.Pass().RunPass();
    }
    // The dimmers of the list that the last pass lit, in list order.
    std::vector<DWORD> Lit(const std::vector<DWORD> &dimmers)
    {
        std::vector<DWORD> lit;
        for (DWORD d : dimmers)
            if (driver.Level(d) != 0)
                lit.push_back(d);
        return lit;
    }
    // With oneChannel false the compartments take channels firstChannel, firstChannel + 1 and so
    // on, in fixture order; with true they share firstChannel. Nothing changes in the engine until
    // a test passes the action to Do.
    COMPtr<IAction> Added(DWORD firstChannel, bool oneChannel, std::initializer_list<IFixture *> fixtures)
    {
        return COMPtr<IAction>(
            new AddFixturesAction(&engine.Edits(), firstChannel, oneChannel, ListOf(fixtures)));
    }
    std::vector<IFixtureComp *> PatchOrder()
    {
        std::vector<IFixtureComp *> order;
        DWORD count = 0;
        engine.Edits().GetCompartmentContainer()->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureComp> compartment;
            engine.Edits().GetCompartmentContainer()->GetItemAs(i, IFixtureComp::iid, compartment.putVoid());
            order.push_back(compartment.get());
        }
        return order;
    }
    static InterfaceArray<IFixture> ListOf(std::initializer_list<IFixture *> fixtures)
    {
        return ArrayOf<IFixture>(std::vector<IFixture *>(fixtures));
    }

    // Members are built in this order and destroyed in reverse, so the clock is there before the
    // engine is built from it and goes after it.
    FakeClock clock{1'000'000};
    // The engine's containers come from the framework.
    bool framework = TestFramework() != nullptr;
    // Before the engine, so that the engine lets go of it before it goes.
    MemoryDriver driver;
    LightingEngine engine{clock, false};
};

// The limit is checked when the action is created, so the refused edit yields a null action and a
// reason, and there is nothing to execute or undo. The test fills 512 channels first, to see that
// the refusal leaves existing output alone.
TEST_F(LightingEngineEditTest, MoreChannelsThanTheMapHoldsAreRefusedAndTheOutputStays)
{
    std::vector<DWORD> firstUniverse(512);
    for (DWORD d = 0; d < 512; ++d)
        firstUniverse[d] = d;
    COMPtr<IFixture> dimmers = DimmerFixture(512, 0);
    // Starts as a failure so that S_OK below has to come from the factory; the same is done before
    // the refused call.
    HRESULT why = E_FAIL;
    COMPtr<IAction> add = engine.Edits().CreateAddFixturesAction(0, false, ListOf({dimmers.get()}), &why);
    ASSERT_TRUE(add);
    EXPECT_EQ(why, S_OK);
    ASSERT_EQ(Do(add.get()), S_OK);
    AllFullAndPass(512);
    ASSERT_EQ(Lit(firstUniverse), firstUniverse);

    // Seven universes more of dimmers, each on a channel of its own: 3584 channels past the map's 512.
    std::vector<COMPtr<IFixture>> more;
    // The array takes plain pointers, while the vector beside it owns the fixtures. The last of
    // them covers dimmers 3584 to 4095, and 512 + 3584 channels would make 4096 in total.
    std::vector<IFixture *> moreList;
    for (DWORD universe = 1; universe < 8; ++universe)
    {
        more.push_back(DimmerFixture(512, universe * 512));
        moreList.push_back(more.back().get());
    }
    why = E_FAIL;
    EXPECT_FALSE(engine.Edits().CreateAddFixturesAction(512, false, ArrayOf<IFixture>(moreList), &why));
    EXPECT_EQ(why, ChannelMap::kChannelIndexOutOfRange);
    EXPECT_EQ(engine.Channels().GetChannelCount(), 512u);
    EXPECT_EQ(engine.Channels().Channels().size(), 512u) << "no channel is left behind";
    EXPECT_TRUE(LayoutIsWhole(engine));
    engine.Pass().RunPass();
    EXPECT_EQ(Lit(firstUniverse), firstUniverse) << "channels 1 to 512 keep their output";
}

TEST_F(LightingEngineEditTest, AddedFixturesReachTheDriverAndUndoTakesThemOut)
{
    struct Case
    {
        const char *name;
        bool oneChannel;
        DWORD channels;
    };
    const Case cases[] = {{"a channel each", false, 4}, {"one channel for all", true, 1}};
    for (const Case &c : cases)
    {
        // Each case gets its own engine, because the checks count fixture types from zero and
        // expect the new compartments to start at channel 0.
        LightingEngine fresh(clock, false);
        MemoryDriver out;
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&out, 0));
        fresh.Pass().SetDrivers(std::move(drivers));
        COMPtr<IFixture> a = DimmerFixture(2, 100), b = DimmerFixture(2, 300);
        COMPtr<IAction> add(
            new AddFixturesAction(&fresh.Edits(), 0, c.oneChannel, ListOf({a.get(), b.get()})));
        const std::vector<DWORD> dimmers = {100, 101, 300, 301};
        auto passLit = [&] {
            // Channel 0 at full: a channel each lights only the first compartment.
            for (DWORD ch = 0; ch < 4; ++ch)
            {
                fresh.Tree().GetMimic().SelectChannel(ch);
                fresh.Tree().GetMimic().SetToValue(ch == 0 ? 100 : 0, false);
            }
            fresh.Pass().RunPass();
            std::vector<DWORD> lit;
            for (DWORD d : dimmers)
                if (out.Level(d) == 255)
                    lit.push_back(d);
            return lit;
        };
        const std::vector<DWORD> expected = c.oneChannel ? dimmers : std::vector<DWORD>{100};

        ASSERT_EQ(Do(add.get()), S_OK) << c.name;
        EXPECT_EQ(passLit(), expected) << c.name;
        // Both fixtures use the one type from EditDimmer, so two fixtures with four compartments
        // count as one type, and undo brings the count back to 0.
        EXPECT_EQ(fresh.Face().GetFixtureTypeCount(), 1u) << c.name << ": the fixture-type table was rebuilt";
        Undo(add.get());
        EXPECT_EQ(passLit(), std::vector<DWORD>{}) << c.name << ": undone";
        EXPECT_EQ(fresh.Face().GetFixtureTypeCount(), 0u) << c.name;
        ASSERT_EQ(Do(add.get()), S_OK) << c.name;
        EXPECT_EQ(passLit(), expected) << c.name << ": redone";

        // The compartments report to the engine: a new dimmer moves the output without a rebuild by hand.
        CompartmentsOf(a.get())[0]->SetDimmer(200);
        // The first compartment has left dimmer 100 and 200 is not in the list, so it drops out
        // here: with a shared channel 101, 300 and 301 remain, with a channel each nothing does.
        // Dimmer 200 is then checked by itself.
        EXPECT_EQ(passLit(), c.oneChannel ? (std::vector<DWORD>{101, 300, 301}) : std::vector<DWORD>{})
            << c.name;
        EXPECT_EQ(out.Level(200), 255) << c.name;
        COMPtr<IFixtureComp> kept = CompartmentsOf(b.get())[0];
        fresh.Shutdown();
        // A shut-down engine hears no more dimmer changes.
        EXPECT_EQ(kept->SetDimmer(400), S_OK) << c.name;
    }
}

TEST_F(LightingEngineEditTest, DeletedFixturesGoDarkAndComeBackOnUndo)
{
    // Placed from channel 0 with a channel each: dimmer 10 is at patch position 0, 20 and 21 at 1
    // and 2, 30 at 3. The second case below deletes positions 0 and 3, which are a and c, and
    // leaves b's 20 and 21.
    COMPtr<IFixture> a = DimmerFixture(1, 10), b = DimmerFixture(2, 20), c = DimmerFixture(1, 30);
    COMPtr<IAction> add = Added(0, false, {a.get(), b.get(), c.get()});
    ASSERT_EQ(Do(add.get()), S_OK);
    const std::vector<DWORD> dimmers = {10, 20, 21, 30};

    struct Case
    {
        const char *name;
        std::function<COMPtr<IAction>()> make;
        std::vector<DWORD> litAfterDelete;
    };
    const Case cases[] = {
        {"by fixture",
         [&] { return COMPtr<IAction>(new DelFixturesAction(&engine.Edits(), ListOf({b.get()}))); },
         {10, 30}},
        {"by compartment positions",
         [&] {
             return COMPtr<IAction>(new DelFixturesAction(&engine.Edits(), std::vector<DWORD>{0, 3}));
         },
         {20, 21}},
    };
    for (const Case &k : cases)
    {
        COMPtr<IAction> del = k.make();
        ASSERT_EQ(Do(del.get()), S_OK) << k.name;
        AllFullAndPass(4);
        EXPECT_EQ(Lit(dimmers), k.litAfterDelete) << k.name;
        EXPECT_TRUE(LayoutIsWhole(engine)) << k.name;
        Undo(del.get());
        AllFullAndPass(4);
        EXPECT_EQ(Lit(dimmers), dimmers) << k.name << ": undone";
        // Compares addresses, so undo has to bring back the same compartment objects in the same
        // places; equal copies would not pass.
        EXPECT_EQ(PatchOrder(), Compartments({a.get(), b.get(), c.get()})) << k.name << ": back in place";
    }
}

TEST_F(LightingEngineEditTest, AReorderKeepsEveryDimmerOnItsChannelsLevel)
{
    COMPtr<IFixture> a = DimmerFixture(2, 10), b = DimmerFixture(2, 20), c = DimmerFixture(2, 30);
    COMPtr<IAction> add = Added(0, false, {a.get(), b.get(), c.get()});
    ASSERT_EQ(Do(add.get()), S_OK);
    // Channel n at 10 x (n + 1) %: each compartment's dimmer shows its own channel's level.
    const std::vector<DWORD> dimmers = {10, 11, 20, 21, 30, 31};
    // Gives the levels in the order of the dimmers list, not in patch order. A move changes the
    // patch order but must not change which channel drives a dimmer, so the result should be the
    // same before and after.
    auto levels = [&] {
        for (DWORD ch = 0; ch < 6; ++ch)
        {
            engine.Tree().GetMimic().SelectChannel(ch);
            engine.Tree().GetMimic().SetToValue(10 * (ch + 1), false);
        }
        engine.Pass().RunPass();
        std::vector<BYTE> out;
        for (DWORD d : dimmers)
            out.push_back(driver.Level(d));
        return out;
    };
    const std::vector<BYTE> before = levels();
    // Six different levels are needed for the comparison to mean anything: if two channels gave
    // the same byte, swapping their compartments would go unseen.
    ASSERT_EQ(std::set<BYTE>(before.begin(), before.end()).size(), 6u)
        << "the levels tell the channels apart";

    struct Case
    {
        std::vector<DWORD> positions;
        DWORD target;
    };
    // Six compartments have positions 0 to 5, so target 6 is the end of the patch and 0 its start.
    // The third case gathers scattered positions at a target between them.
    const Case cases[] = {{{0, 1}, 6}, {{4, 5}, 0}, {{1, 3, 5}, 2}};
    for (const Case &k : cases)
    {
        const std::string name = "to " + std::to_string(k.target);
        const std::vector<IFixtureComp *> order = Compartments({a.get(), b.get(), c.get()});
        COMPtr<IAction> move(new ReorderFixtures(&engine.Edits(), k.positions, k.target));
        ASSERT_EQ(Do(move.get()), S_OK) << name;
        // Without this a move that did nothing would pass, since the levels are expected to stay
        // the same.
        EXPECT_NE(PatchOrder(), order) << name;
        EXPECT_TRUE(LayoutIsWhole(engine)) << name;
        EXPECT_EQ(levels(), before) << name << ": moved";
        Undo(move.get());
        EXPECT_EQ(levels(), before) << name << ": undone";
        EXPECT_EQ(PatchOrder(), order) << name << ": the patch order is back";
    }
}

TEST_F(LightingEngineEditTest, PatchEditsAndTheirUndoChangeTheOutput)
{
    COMPtr<IFixture> a = DimmerFixture(1, 10), b = DimmerFixture(1, 20);
    COMPtr<IAction> add = Added(0, false, {a.get(), b.get()});
    ASSERT_EQ(Do(add.get()), S_OK);
    IFixtureComp *ca = CompartmentsOf(a.get())[0].get();
    IFixtureComp *cb = CompartmentsOf(b.get())[0].get();
    const std::vector<DWORD> dimmers = {10, 20, 300};
    // Only channel 0 (a's) at full.
    auto lit = [&] {
        // Channel 1, which drives b, is left alone, so dimmer 20 lights only once b has moved onto
        // channel 0.
        engine.Tree().GetMimic().SelectChannel(0);
        engine.Tree().GetMimic().SetToValue(100, false);
        engine.Pass().RunPass();
        return Lit(dimmers);
    };
    ASSERT_EQ(lit(), std::vector<DWORD>{10});

    struct Case
    {
        const char *name;
        std::function<COMPtr<IAction>()> make;
        std::vector<DWORD> litDone;
    };
    const Case cases[] = {
        {"b put on a's channel",
         [&] {
             return COMPtr<IAction>(
                 new PatchFixturesAction(&engine.Edits(), ArrayOf<IFixtureComp>({ca, cb})));
         },
         {10, 20}},
        {"a's row given dimmer 300",
         [&] {
             COMPtr<PatchFixtureAction> rows(
                 new PatchFixtureAction(ORX::String("Modify Patch"), &engine.Edits()));
             // AddRow takes a whole row, so it is read from the compartment first and one field is
             // changed; the rest go back as they were.
             CompartmentPatchRecord row = CompartmentPatchRecord::ReadFrom(ca);
             row.dimmer = 300;
             rows->AddRow(row);
             return COMPtr<IAction>(static_cast<IAction *>(rows.get()));
         },
         {300}},
    };
    for (const Case &k : cases)
    {
        COMPtr<IAction> action = k.make();
        ASSERT_EQ(Do(action.get()), S_OK) << k.name;
        EXPECT_EQ(lit(), k.litDone) << k.name;
        Undo(action.get());
        EXPECT_EQ(lit(), std::vector<DWORD>{10}) << k.name << ": undone";
        ASSERT_EQ(Do(action.get()), S_OK) << k.name;
        EXPECT_EQ(lit(), k.litDone) << k.name << ": redone";
        // The second undo returns the patch to dimmer 10 on channel 0 and 20 on channel 1, which
        // the next case and the part after the loop start from.
        Undo(action.get());
    }

    // Shared, then un-patched: one of the two leaves channel 0 for a new, dark channel; undo shares again.
    COMPtr<IAction> share(new PatchFixturesAction(&engine.Edits(), ArrayOf<IFixtureComp>({ca, cb})));
    ASSERT_EQ(Do(share.get()), S_OK);
    COMPtr<IAction> unpatch(new UnPatchFixturesAction(&engine.Edits(), ArrayOf<IFixtureComp>({ca, cb})));
    ASSERT_EQ(Do(unpatch.get()), S_OK);
    EXPECT_EQ(lit().size(), 1u) << "one dimmer left on channel 0";
    Undo(unpatch.get());
    EXPECT_EQ(lit(), (std::vector<DWORD>{10, 20}));
}

TEST_F(LightingEngineEditTest, ARecordedSubmasterPlaysOnItsFaderUntilUndone)
{
    COMPtr<IFixture> a = DimmerFixture(1, 40);
    COMPtr<IAction> add = Added(0, false, {a.get()});
    ASSERT_EQ(Do(add.get()), S_OK);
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
    // The fader goes up before any page is loaded, so from here on the level of dimmer 40 tells
    // whether entry 12 is playing the cue.
    engine.Tree().Faders()[LightSourceTree::kFirstSubmasterFader + kEntry]->SetLevel(255);

    EXPECT_FALSE(engine.Pages().LoadSubmasterPageByIndex(2)) << "no third page";
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(0));
    EXPECT_EQ(engine.Pages().GetCurrentSubmasterPageIndex(), 0);
    log->events.clear();

    struct Case
    {
        const char *name;
        LONG page;
        BYTE level;
        std::size_t events;
    };
    // Page 0 is loaded, so recording into its entry 12 plays at the next pass, gives 255 and sends
    // one event. Recording into page 1 changes that page but neither the output nor the observers.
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
        engine.Pass().RunPass();
        EXPECT_EQ(driver.Level(40), 0) << c.name << ": undone";
        log->events.clear();
    }

    // The other page becomes current: its entries load; -1 darkens every submaster.
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(1));
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(40), 0);
    pages[1]->entries->Replace(kEntry, static_cast<ISceneCue *>(cue.get()));
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(1));
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(40), 255);
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(-1));
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(40), 0);
    // The fader is still at full and page 1 still holds the cue in entry 12, so darkness here
    // comes from there being no current page.
    engine.Pages().ReloadSubmaster(kEntry);
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(40), 0) << "no current page, nothing reloads";
    static_cast<ISubject &>(engine).Detach(log.get());
}

// Notes its start, and whether the drivers were claimed by then.
class StartingItem final : public ComObject<IAttachedItem>
{
public:
    // Both arguments are kept by reference and have to outlive the item. Each started item adds
    // itself to the shared list, which gives the order across items.
    StartingItem(std::vector<StartingItem *> &started, MemoryDriver &driver)
        : mStarted(started), mDriver(driver)
    {
    }
    HRESULT Start() override
    {
        mStarted.push_back(this);
        // Read at the moment of the start, not after ClaimDrivers returns, since only then does it
        // tell which came first.
        claimedFirst = mDriver.OwnerEntry() != nullptr;
        return S_OK;
    }
    bool claimedFirst = false;

private:
    std::vector<StartingItem *> &mStarted;
    MemoryDriver &mDriver;
};

TEST_F(LightingEngineEditTest, ALoadedShowClaimsItsDriversThenStartsItsAttachedItemsInOrder)
{
    std::vector<StartingItem *> started;
    COMPtr<StartingItem> first(new StartingItem(started, driver)), second(new StartingItem(started, driver));
    // A fixture is no attached item. It sits between the two in the container to show that the
    // start passes over it and goes on to the next.
    COMPtr<IFixture> other = DimmerFixture(1, 0);
    IContainer *attached = engine.Containers().Get(EngineContainers::kAttachedItems);
    attached->Append(static_cast<IAttachedItem *>(first.get()));
    attached->Append(other.get());
    attached->Append(static_cast<IAttachedItem *>(second.get()));

    driver.SetOwnerEntry(nullptr);
    engine.ClaimDrivers(false);
    EXPECT_TRUE(started.empty()) << "the first form starts nothing";
    EXPECT_NE(driver.OwnerEntry(), nullptr);

    // The first call left an owner behind. Without clearing it, claimedFirst would be true even if
    // the second call started the items before claiming.
    driver.SetOwnerEntry(nullptr);
    engine.ClaimDrivers(true);
    EXPECT_EQ(started, (std::vector<StartingItem *>{first.get(), second.get()}));
    EXPECT_TRUE(first->claimedFirst && second->claimedFirst);
}

// Edits run on the test's thread while the engine makes passes on its own, and the driver looks at
// the layout during each one. A broken layout is counted there and judged at the end.
TEST(LightingEngineEditThreadTest, TheRunningPassNeverSeesAHalfChangedLayout)
{
    ASSERT_NE(TestFramework(), nullptr);
    // Every pass hands its universe over under the refresh lock: the check runs there.
    class CheckingDriver final : public MemoryDriver
    {
    public:
        // Takes a reference to the pointer because the driver has to exist before the engine, so
        // as to outlive it. The pointer is still null here and is set before the driver is handed
        // over.
        explicit CheckingDriver(LightingEngine *&engine) : mEngine(engine) {}
        void Transmit() override
        {
            MemoryDriver::Transmit();
            if (!LayoutIsWhole(*mEngine))
                ++broken;
        }
        std::atomic<int> broken{0};

    private:
        LightingEngine *&mEngine;
    };
    LightingEngine *running = nullptr;
    CheckingDriver driver(running);
    LightingEngine engine;
    running = &engine;
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.Pass().SetDrivers(std::move(drivers));
    std::vector<COMPtr<IFixture>> standing;
    for (DWORD i = 0; i < 4; ++i)
        standing.push_back(DimmerFixture(2, 10 * i));
    COMPtr<IAction> place(new AddFixturesAction(
        &engine.Edits(), 0, false,
        ArrayOf<IFixture>({standing[0].get(), standing[1].get(), standing[2].get(), standing[3].get()})));
    ASSERT_EQ(Do(place.get()), S_OK);

    COMPtr<IUndoHistory> history = CreateUndoHistory();
    ASSERT_TRUE(history);
    const int passesBefore = driver.transmits;
    // The patch holds 8 compartments at the start of a round. Adding 3 makes 11, the reorder keeps
    // 11, and deleting one standing fixture and the added one leaves 6. Three undos return to 8,
    // the redo adds the 3 again and the last undo removes them, so the next round starts from 8
    // too.
    for (int round = 0; round < 40; ++round)
    {
        COMPtr<IFixture> added = DimmerFixture(3, 100);
        history->Execute(new AddFixturesAction(&engine.Edits(), 20, false, ArrayOf<IFixture>({added.get()})));
        history->Execute(new ReorderFixtures(&engine.Edits(), {0, 3}, 9));
        history->Execute(new DelFixturesAction(&engine.Edits(),
                                               ArrayOf<IFixture>({standing[round % 4].get(), added.get()})));
        for (int i = 0; i < 3; ++i)
            history->Undo();
        history->Redo();
        history->Undo();
        // A pass sees each round's end at least.
        ASSERT_TRUE(engine.Pass().WaitForPass(5'000)) << "round " << round;
    }
    // The recorded actions were built on the engine's edits, so they are released while the engine
    // is still running.
    history->Clear();
    EXPECT_GT(driver.transmits - passesBefore, 0);
    EXPECT_EQ(driver.broken.load(), 0) << "of " << driver.transmits << " passes";
    engine.Shutdown();
}

} // namespace
