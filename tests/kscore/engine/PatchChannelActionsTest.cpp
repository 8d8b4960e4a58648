// The engine's undoable patch and channel edits on the real engine with real fixtures and the in-memory
// driver: unpatching and patching dimmers, moving a channel, dimmer profiles, attribute values written into
// scenes and channel names; each done, undone and checked at the output or in the show.

#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/IMimicObserver.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/SceneRecorder.h"
#include "kscore/engine/SetChannelNamesAction.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/PatchDimmersAction.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Registers a type with one 8-bit intensity at offset 0, so each compartment takes a single
// dimmer: a fixture of 2 compartments from dimmer 10 holds 10 and 11. The static local makes the
// registration run once, on the first call; later calls return the same type id.
DWORD ActionDimmer()
{
    static const DWORD type =
        RegisterPatchType("Action dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Hears what the engine tells its observers: each event id with its data.
class EngineEvents final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        // The data is read as two DWORDs for the profile event alone, which passes the first and
        // last dimmer there. For the other events the pointer is left untouched and just the id is
        // kept.
        if (eventId == DimmerProfilesChangedMsgId())
        {
            const DWORD *range = static_cast<const DWORD *>(data);
            ranges.push_back({range[0], range[1]});
        }
        ids.push_back(eventId);
        return S_OK;
    }
    // Counts from the start of the test, or from the last time a test cleared ids, so a test that
    // wants the events of one step has to clear the list just before it.
    int Count(DWORD id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<DWORD> ids;
    std::vector<std::pair<DWORD, DWORD>> ranges;
};

// Counts the mimic's reset calls and lets range changes pass without a trace. The counter is
// public so that a test can put it back to zero between cases.
class MimicResets final : public ComObject<IMimicObserver>
{
public:
    HRESULT OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT OnMimicReset() override
    {
        ++resets;
        return S_OK;
    }
    int resets = 0;
};

class PatchChannelActionsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_TRUE(engine.Edits().GetCompartmentContainer());
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
        for (DWORD id : {ChannelLayoutChangedMsgId(), FixturesChangedMsgId(), DimmerProfilesChangedMsgId()})
            static_cast<ISubject &>(engine).Subscribe(events.get(), id, 1);
    }
    void TearDown() override
    {
        // Detaching before the shutdown keeps whatever the shutdown might announce out of the
        // recorded events, and the engine lets go of the observer while both still exist.
        static_cast<ISubject &>(engine).Detach(events.get());
        engine.Shutdown();
    }

    // Adds the fixtures to the show from channel 0 on, a channel for each compartment or one for all.
    void AddToShow(std::initializer_list<IFixture *> fixtures, bool oneChannel = false)
    {
        InterfaceArray<IFixture> list;
        for (IFixture *fixture : fixtures)
            list.Add(fixture);
        // The first argument is the channel to start from. With oneChannel, the compartments share
        // channel 0; without it, the nth compartment added lands on channel n, which the tests
        // rely on when they name channels by number.
        COMPtr<IAction> add = engine.Edits().CreateAddFixturesAction(0, oneChannel, list);
        ASSERT_TRUE(add);
        ASSERT_EQ(Do(add.get()), S_OK);
        // Held until the test object goes, since the local pointer would drop the action at the
        // end of this call. The tests don't undo these adds.
        mAdded.push_back(add);
    }
    // The channels at full, every other channel up to 16 dark, then a pass: the dimmers among those
    // listed that the driver shows lit.
    std::vector<DWORD> LitAfterPass(const std::vector<DWORD> &full, const std::vector<DWORD> &dimmers)
    {
        Mimic &mimic = engine.Tree().GetMimic();
        for (DWORD c = 0; c < 16; ++c)
        {
            // A free index has no channel to give a level to. After a move, for example, index 5
            // is skipped and index 9 is set instead.
            if (!engine.Channels().IsChannelAllocated(c))
                continue;
            mimic.SelectChannel(c);
            // The mimic keeps its levels from one call to the next, so channels outside the full
            // list are set to 0 explicitly. Otherwise a channel lit by an earlier check in the
            // same test would still show up here.
            mimic.SetToValue(std::find(full.begin(), full.end(), c) != full.end() ? 100 : 0, false);
        }
        engine.Pass().RunPass();
        // The result keeps the order of the dimmers passed in, not the order of the channels, so
        // expected lists have to follow the watched list.
        std::vector<DWORD> lit;
        for (DWORD d : dimmers)
            if (driver.Level(d) != 0)
                lit.push_back(d);
        return lit;
    }
    // Returns one dimmer for each compartment in the order given. An unpatched compartment stays
    // in the list as kNoIndex, so positions still line up with the compartments after an unpatch.
    static std::vector<DWORD> Dimmers(const std::vector<COMPtr<IFixtureComp>> &compartments)
    {
        std::vector<DWORD> dimmers;
        for (const COMPtr<IFixtureComp> &compartment : compartments)
        {
            DWORD dimmer = 0;
            compartment->GetDimmer(&dimmer);
            dimmers.push_back(dimmer);
        }
        return dimmers;
    }
    static InterfaceArray<IFixtureComp> ArrayOf(const std::vector<COMPtr<IFixtureComp>> &compartments)
    {
        InterfaceArray<IFixtureComp> array;
        for (const COMPtr<IFixtureComp> &compartment : compartments)
            array.Add(compartment.get());
        return array;
    }

    // The order of these members matters. The framework call has to run before the engine is
    // constructed, and the clock and driver, declared earlier, outlive the engine that uses them.
    FakeClock clock{1'000'000};
    bool framework = TestFramework() != nullptr;
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    COMPtr<EngineEvents> events{new EngineEvents};

private:
    // Declared last and so destroyed first: the stored actions are released while the engine they
    // were made on still exists.
    std::vector<COMPtr<IAction>> mAdded;
};

TEST_F(PatchChannelActionsTest, UnpatchAndOneToOneAreUndoneToTheDimmersAndOutputOfBefore)
{
    COMPtr<IFixture> a = MakePatchFixture(ActionDimmer(), 2, 10), b = MakePatchFixture(ActionDimmer(), 1, 30);
    AddToShow({a.get(), b.get()});
    const std::vector<COMPtr<IFixtureComp>> all = [&] {
        std::vector<COMPtr<IFixtureComp>> list = CompartmentsOf(a.get());
        list.push_back(CompartmentsOf(b.get())[0]);
        return list;
    }();
    // Holds the old dimmers (10, 11, 30) as well as the ones that 1:1 patching leads to (0, 1, 2),
    // so a dimmer that stays lit after it should have been left is caught along with one that
    // fails to light.
    const std::vector<DWORD> watched = {0, 1, 2, 10, 11, 30};
    ASSERT_EQ(LitAfterPass({0, 1, 2}, watched), (std::vector<DWORD>{10, 11, 30}));

    struct Case
    {
        const char *name;
        COMPtr<IAction> action;
        const char *undoText;
        std::vector<DWORD> dimmersAfter;
        std::vector<DWORD> litAfter;
    };
    // Both actions are made up front, while the patch is still 10, 11, 30, and each case ends
    // undone, so the second starts from that same patch. Patching 1:1 gives a compartment the
    // dimmer with its channel's number: channels 0, 1 and 2 go to dimmers 0, 1 and 2.
    const Case cases[] = {
        {"unpatch the first fixture",
         engine.Edits().CreateUnpatchAction(ArrayOf(CompartmentsOf(a.get()))),
         "Unpatch selected dimmers",
         {kNoIndex, kNoIndex, 30},
         {30}},
        {"patch 1:1",
         engine.Edits().CreatePatchOne2OneAction(ArrayOf(all)),
         "Patch selected dimmers 1:1",
         {0, 1, 2},
         {0, 1, 2}},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(c.action) << c.name;
        ORX::String text;
        c.action->GetName(&text);
        EXPECT_EQ(text.narrow(), c.undoText) << c.name;
        ASSERT_EQ(Do(c.action.get()), S_OK) << c.name;
        EXPECT_EQ(Dimmers(all), c.dimmersAfter) << c.name;
        EXPECT_EQ(LitAfterPass({0, 1, 2}, watched), c.litAfter) << c.name;
        Undo(c.action.get());
        // The stored dimmers and the driver's output are checked separately: an undo that put back
        // the numbers without renewing the cross-patch would pass the first check and fail the
        // second.
        EXPECT_EQ(Dimmers(all), (std::vector<DWORD>{10, 11, 30})) << c.name << ": undone";
        EXPECT_EQ(LitAfterPass({0, 1, 2}, watched), (std::vector<DWORD>{10, 11, 30})) << c.name << ": undone";
    }
}

TEST_F(PatchChannelActionsTest, PatchChannelPatchesEveryCompartmentOfTheChannel)
{
    COMPtr<IFixture> three = MakePatchFixture(ActionDimmer(), 3, 100);
    AddToShow({three.get()}, true);
    const std::vector<COMPtr<IFixtureComp>> compartments = CompartmentsOf(three.get());
    const std::vector<DWORD> watched = {100, 101, 102, 200};
    ASSERT_EQ(LitAfterPass({0}, watched), (std::vector<DWORD>{100, 101, 102}));

    // The three compartments share channel 0 and all get dimmer 200 itself, not 200, 201 and 202.
    // The undo therefore has to remember a dimmer for each compartment, since one number could not
    // bring back 100, 101 and 102.
    COMPtr<IAction> patch = engine.Edits().CreatePatchChannelAction(0, 200);
    ASSERT_EQ(Do(patch.get()), S_OK);
    EXPECT_EQ(Dimmers(compartments), (std::vector<DWORD>{200, 200, 200}));
    EXPECT_EQ(LitAfterPass({0}, watched), (std::vector<DWORD>{200}));
    Undo(patch.get());
    EXPECT_EQ(Dimmers(compartments), (std::vector<DWORD>{100, 101, 102}));
    EXPECT_EQ(LitAfterPass({0}, watched), (std::vector<DWORD>{100, 101, 102}));

    // Given compartments each take the dimmer of their place, until either list ends.
    COMPtr<IAction> soft(new SoftPatchFixtures("Soft patch", &engine.Edits(), ArrayOf(compartments), {7, 8}));
    ASSERT_EQ(Do(soft.get()), S_OK);
    // Two dimmers for three compartments: the first two take 7 and 8, and the third keeps 102
    // because the dimmer list has run out.
    EXPECT_EQ(Dimmers(compartments), (std::vector<DWORD>{7, 8, 102}));
    Undo(soft.get());
    EXPECT_EQ(Dimmers(compartments), (std::vector<DWORD>{100, 101, 102}));
}

TEST_F(PatchChannelActionsTest, MovingAChannelToAFreeIndexIsUndoneAndLaysOutBothTimes)
{
    COMPtr<IFixture> six = MakePatchFixture(ActionDimmer(), 6, 50);
    AddToShow({six.get()});
    const std::vector<DWORD> before = engine.Channels().GetChannelNumbering();
    const std::vector<DWORD> watched = {50, 51, 52, 53, 54, 55};

    struct Refusal
    {
        const char *name;
        DWORD from;
        DWORD to;
    };
    // Channels 0 to 5 are in use here. Index 4 is taken, index 7 holds nothing to move, 512 is the
    // first index past the map's last one (511), and 600 lies past it as a source. Each refusal is
    // a null action, so nothing has to be undone.
    const Refusal refusals[] = {{"target in use", 5, 4},
                                {"source free", 7, 8},
                                {"target past the map", 5, 512},
                                {"source past", 600, 9}};
    for (const Refusal &r : refusals)
        EXPECT_FALSE(engine.Edits().CreateMoveChannelAction(r.from, r.to)) << r.name;

    COMPtr<IAction> move = engine.Edits().CreateMoveChannelAction(5, 9);
    ASSERT_TRUE(move);
    // Adding the fixtures has already raised events, so the list is emptied for the counts to
    // start at zero. It is not emptied again before the undo, which is why the counts then go from
    // 1 to 2.
    events->ids.clear();
    ASSERT_EQ(Do(move.get()), S_OK);
    EXPECT_TRUE(engine.Channels().IsChannelAllocated(9));
    EXPECT_FALSE(engine.Channels().IsChannelAllocated(5));
    // The numbering entry travels with the channel: what stood at index 5 now stands at index 9.
    // The channel keeps its identity and is not made anew.
    EXPECT_EQ(engine.Channels().GetChannelNumbering()[9], before[5]);
    EXPECT_EQ(events->Count(ChannelLayoutChangedMsgId()), 1);
    EXPECT_EQ(events->Count(FixturesChangedMsgId()), 1);
    EXPECT_EQ(LitAfterPass({9}, watched), (std::vector<DWORD>{55})) << "channel 9 drives the moved light";

    Undo(move.get());
    EXPECT_EQ(engine.Channels().GetChannelNumbering(), before);
    EXPECT_EQ(events->Count(ChannelLayoutChangedMsgId()), 2);
    EXPECT_EQ(events->Count(FixturesChangedMsgId()), 2);
    EXPECT_EQ(LitAfterPass({5}, watched), (std::vector<DWORD>{55}));
}

TEST_F(PatchChannelActionsTest, DimmerProfilesTellTheFirstAndLastDimmerOfTheList)
{
    COMPtr<Profile> half(new Profile(50)), quarter(new Profile(25));
    // Dimmer 3 gets a profile beforehand so that the undo has both kinds to restore: a former
    // profile on 3, and none on 7 and 12. This direct call adds no range to the events, as the two
    // entries expected at the end show.
    ASSERT_EQ(engine.Edits().SetDimmerProfile(3, quarter.get()), S_OK);

    // The list is deliberately out of order. Its first and last entries are 7 and 12, whereas the
    // smallest and largest would be 3 and 12, so the reported range tells the two rules apart.
    COMPtr<IAction> set = engine.Edits().CreateSetDimmerProfilesAction({7, 3, 12}, half.get());
    ORX::String text;
    set->GetName(&text);
    EXPECT_EQ(text.narrow(), "Set dimmer profiles");
    ASSERT_EQ(Do(set.get()), S_OK);
    for (DWORD d : {7u, 3u, 12u})
        EXPECT_EQ(engine.Edits().GetDimmerProfile(d), half.get()) << d;
    Undo(set.get());
    EXPECT_EQ(engine.Edits().GetDimmerProfile(7), nullptr);
    EXPECT_EQ(engine.Edits().GetDimmerProfile(3), quarter.get()) << "the profile of before";
    EXPECT_EQ(engine.Edits().GetDimmerProfile(12), nullptr);
    EXPECT_EQ(events->ranges, (std::vector<std::pair<DWORD, DWORD>>{{7, 12}, {7, 12}}))
        << "list order, not the smallest and largest";
}

TEST_F(PatchChannelActionsTest, UpdateAttributesIsUndoneOnEveryScene)
{
    COMPtr<IFixture> lights = MakePatchFixture(ActionDimmer(), 3, 0);
    AddToShow({lights.get()});
    COMPtr<IScene> first = engine.Edits().NewScene(), second = engine.Edits().NewScene();
    const auto levels = [](IScene *scene) {
        std::vector<int> out;
        for (DWORD c = 0; c < 3; ++c)
        {
            BYTE level = 0;
            scene->GetLevelByIndex(c, &level);
            out.push_back(level);
        }
        return out;
    };
    for (DWORD c = 0; c < 3; ++c)
    {
        first->SetLevelByIndex(c, static_cast<BYTE>(10 + c));
        second->SetLevelByIndex(c, static_cast<BYTE>(40 + c));
    }
    InterfaceArray<IScene> scenes;
    scenes.Add(first.get());
    scenes.Add(second.get());
    // Channel 99 has no light: its value is left out.
    COMPtr<IAction> update = engine.Edits().CreateUpdateAttributesAction(
        {{MakeAttributeKey(0, kAttributeIntensity), WidenValue(kImpl8, 200)},
         {MakeAttributeKey(2, kAttributeIntensity), WidenValue(kImpl8, 0)},
         {MakeAttributeKey(99, kAttributeIntensity), WidenValue(kImpl8, 77)}},
        scenes);
    ASSERT_EQ(Do(update.get()), S_OK);
    // Channel 1 was not in the update and keeps its 11. The zero for channel 2 is written like any
    // other value and replaces 12, so a zero does not mean "leave alone".
    EXPECT_EQ(levels(first.get()), (std::vector<int>{200, 11, 0}));
    EXPECT_EQ(levels(second.get()), (std::vector<int>{200, 41, 0}));

    // From the mimic: the present values of its selected attributes, channel 1 at 60 %.
    Mimic &mimic = engine.Tree().GetMimic();
    // The channel has to be selected before the value is set, and that selection also decides what
    // the action below takes from the mimic: channel 1 and nothing else.
    mimic.SelectChannel(1);
    mimic.SetToValue(60, false);
    BYTE sixty = 0;
    {
        COMPtr<IScene> probe = engine.Edits().NewScene();
        InterfaceArray<IScene> one;
        one.Add(probe.get());
        COMPtr<IAction> fromMimic = engine.Edits().CreateUpdateAttributesFromMimic(mimic, one);
        ASSERT_EQ(Do(fromMimic.get()), S_OK);
        probe->GetLevelByIndex(1, &sixty);
        EXPECT_EQ(levels(probe.get()), (std::vector<int>{0, sixty, 0})) << "only the selected attribute";
    }
    // 60 % of 255 is 153. The small range around it leaves room for rounding on the way from
    // percent to a byte.
    EXPECT_GE(sixty, 150);
    EXPECT_LE(sixty, 155);

    // An edit of another attribute in between survives the undo.
    first->SetLevelByIndex(1, 99);
    Undo(update.get());
    // The undo puts back the keys the update wrote, channels 0 and 2, and not the whole scene;
    // channel 1 keeps the 99 set in the meantime.
    EXPECT_EQ(levels(first.get()), (std::vector<int>{10, 99, 12}));
    EXPECT_EQ(levels(second.get()), (std::vector<int>{40, 41, 42}));
}

TEST_F(PatchChannelActionsTest, ChannelNamesAreSetPairByPairAndUndoneWithTheirLights)
{
    COMPtr<IFixture> lights = MakePatchFixture(ActionDimmer(), 3, 0);
    AddToShow({lights.get()});
    const std::vector<COMPtr<IFixtureComp>> compartments = CompartmentsOf(lights.get());
    // Unnamed lights take the name their channel is given.
    for (DWORD c = 0; c < 3; ++c)
    {
        compartments[c]->SetName(ORX::String());
        engine.Edits().SetChannelName(c, ORX::String(("Ch" + std::to_string(c)).c_str()));
    }
    const auto channelNames = [&] {
        std::vector<std::string> out;
        for (DWORD c = 0; c < 3; ++c)
        {
            ORX::String name;
            engine.Channels().GetChannel(c)->GetName(&name);
            out.push_back(name.narrow());
        }
        return out;
    };
    const auto lightNames = [&] {
        std::vector<std::string> out;
        for (const COMPtr<IFixtureComp> &compartment : compartments)
        {
            ORX::String name;
            compartment->GetName(&name);
            out.push_back(name.narrow());
        }
        return out;
    };
    const std::vector<std::string> before = {"Ch0", "Ch1", "Ch2"};
    ASSERT_EQ(channelNames(), before);
    ASSERT_EQ(lightNames(), before);
    // An index that holds no channel, used below to show that a name given to it is passed over
    // while the following pair is still applied.
    const DWORD missing = engine.Channels().NextFreeChannel(0);
    COMPtr<MimicResets> resets(new MimicResets);
    engine.Tree().GetMimic().AddObserver(resets.get());

    struct Case
    {
        const char *name;
        std::vector<DWORD> channels;
        std::vector<ORX::String> names;
        std::vector<std::string> after;
    };
    // Names and channels are paired by position. In the first case channel 2 takes "Two", channel
    // 0 takes "Zero" and "Spare" has no partner, which gives Zero, Ch1, Two in channel order.
    const Case cases[] = {
        {"more names than channels", {2, 0}, {"Two", "Zero", "Spare"}, {"Zero", "Ch1", "Two"}},
        {"fewer names", {0, 1, 2}, {"A"}, {"A", "Ch1", "Ch2"}},
        {"a missing channel skipped", {missing, 1}, {"Ghost", "One"}, {"Ch0", "One", "Ch2"}},
    };
    for (const Case &c : cases)
    {
        resets->resets = 0;
        // Making the action already resets the mimic's observers once, before it is run. Doing and
        // undoing it together add one more, hence the 2 expected at the end of the case.
        COMPtr<IAction> rename(
            new SetChannelNamesAction(engine.Edits(), engine.Tree().GetMimic(), c.channels, c.names));
        EXPECT_EQ(resets->resets, 1) << c.name << ": the mimic's observers are told when it is made";
        ORX::String text;
        rename->GetName(&text);
        EXPECT_EQ(text.narrow(), "Set channel names") << c.name;
        ASSERT_EQ(Do(rename.get()), S_OK) << c.name;
        EXPECT_EQ(channelNames(), c.after) << c.name;
        EXPECT_EQ(lightNames(), c.after) << c.name << ": the lights follow their channels";
        // A light renamed by hand before the undo gets its saved name back (channel n holds light n).
        compartments[c.channels.back()]->SetName("Hand");
        // In the second case channel 2 is listed but gets no new name, and its light still returns
        // from "Hand" to "Ch2". The undo covers the listed channels and their lights, not just
        // those that were renamed.
        Undo(rename.get());
        EXPECT_EQ(channelNames(), before) << c.name << ": undone";
        EXPECT_EQ(lightNames(), before) << c.name << ": undone";
        EXPECT_EQ(resets->resets, 2) << c.name;
    }
    engine.Tree().GetMimic().RemoveObserver(resets.get());
}

} // namespace

namespace {

TEST_F(PatchChannelActionsTest, RecordEnableFlagsBelongToTheIntensityKeyOfAChannelsPlace)
{
    COMPtr<IFixture> lights = MakePatchFixture(ActionDimmer(), 3, 20);
    AddToShow({lights.get()});
    SceneRecorder &recorder = engine.Recorder();
    // Flags are enabled until set otherwise. This one is stored for index 1 and not for the
    // channel object, so it stays behind when the channel moves to 9 and applies again once the
    // channel returns.
    recorder.SetRecordEnabled(1, 0);
    ASSERT_EQ(recorder.IsRecordEnabled(1), 0);

    COMPtr<IAction> move = engine.Edits().CreateMoveChannelAction(1, 9);
    ASSERT_EQ(Do(move.get()), S_OK);
    EXPECT_EQ(recorder.IsRecordEnabled(1), 0) << "no channel there";
    EXPECT_EQ(recorder.IsRecordEnabled(9), 1) << "the key of index 9 was never set";
    Mimic &mimic = engine.Tree().GetMimic();
    for (DWORD c : {0u, 2u, 9u})
    {
        mimic.SelectChannel(c);
        mimic.SetToValue(100, false);
    }
    COMPtr<IScene> recorded = recorder.RecordScene(1);
    BYTE level = 0;
    recorded->GetLevelByIndex(9, &level);
    EXPECT_EQ(level, 255) << "recorded at its new place";

    Undo(move.get());
    EXPECT_EQ(recorder.IsRecordEnabled(1), 0) << "back at the place whose flag is off";
    // The mimic is not touched after the undo: channels 0 and 2 are still at full from above and
    // are recorded at 255, while channel 1 is back under its disabled flag and stays at 0.
    recorded = recorder.RecordScene(1);
    struct Case
    {
        DWORD channel;
        BYTE level;
    };
    const Case cases[] = {{0, 255}, {1, 0}, {2, 255}};
    for (const Case &c : cases)
    {
        recorded->GetLevelByIndex(c.channel, &level);
        EXPECT_EQ(level, c.level) << "channel " << c.channel;
    }
}

} // namespace

namespace {

TEST_F(PatchChannelActionsTest, ChannelsInsertedCompactedAndSoftPatchedAreUndone)
{
    COMPtr<IFixture> four = MakePatchFixture(ActionDimmer(), 4, 30);
    AddToShow({four.get()});
    const std::vector<DWORD> before = engine.Channels().GetChannelNumbering();
    const auto allocated = [&] {
        std::vector<DWORD> channels;
        for (DWORD c = 0; c < 16; ++c)
            if (engine.Channels().IsChannelAllocated(c))
                channels.push_back(c);
        return channels;
    };
    const std::vector<DWORD> watched = {30, 31, 32, 33};

    struct Case
    {
        const char *name;
        // A function instead of a ready action, so that each insert is made when its turn comes,
        // after the one before it has been undone.
        std::function<COMPtr<IAction>()> make;
        std::vector<DWORD> channelsAfter;
        // The channel that then drives dimmer 31 (the second light).
        DWORD secondLight;
    };
    // Channels at or after the insert point move up by the count. Two before channel 1 turn 0, 1,
    // 2, 3 into 0, 3, 4, 5. With 507 before channel 0 they become 507 to 510, outside the 16
    // indexes that allocated() looks at, so that case leaves its list empty and checks the second
    // light at 508.
    const Case cases[] = {
        {"two inserted before channel 1",
         [&] { return engine.Edits().CreateInsertChannelsAction(1, 2); },
         {0, 3, 4, 5},
         3},
        {"507 inserted make 511 entries",
         [&] { return engine.Edits().CreateInsertChannelsAction(0, 507); },
         {},
         508},
    };
    for (const Case &c : cases)
    {
        COMPtr<IAction> insert = c.make();
        ASSERT_TRUE(insert) << c.name;
        ASSERT_EQ(Do(insert.get()), S_OK) << c.name;
        if (!c.channelsAfter.empty())
        {
            EXPECT_EQ(allocated(), c.channelsAfter) << c.name;
        }
        EXPECT_TRUE(engine.Channels().IsChannelAllocated(c.secondLight)) << c.name;
        EXPECT_EQ(engine.Channels().GetChannelNumbering()[c.secondLight], before[1]) << c.name;
        Undo(insert.get());
        EXPECT_EQ(engine.Channels().GetChannelNumbering(), before) << c.name << ": undone";
    }
    // Four entries and 507 new ones made 511, which was accepted; one more makes 512 and is
    // refused. A count of 0 is refused as well, so no action is made that would change nothing.
    EXPECT_FALSE(engine.Edits().CreateInsertChannelsAction(0, 508)) << "512 entries";
    EXPECT_FALSE(engine.Edits().CreateInsertChannelsAction(2, 600));
    EXPECT_FALSE(engine.Edits().CreateInsertChannelsAction(2, 0));

    // Moved apart, the channels close up again in their order.
    COMPtr<IAction> move = engine.Edits().CreateMoveChannelAction(1, 9);
    ASSERT_EQ(Do(move.get()), S_OK);
    ASSERT_EQ(allocated(), (std::vector<DWORD>{0, 2, 3, 9}));
    // Made after the move, because it has to start from the gaps at 1 and 4 to 8. Channels 2, 3
    // and 9 close up to 1, 2 and 3, so the moved light on dimmer 31 ends on channel 3.
    COMPtr<IAction> compact = engine.Edits().CreateCompactChannelsAction();
    ASSERT_EQ(Do(compact.get()), S_OK);
    EXPECT_EQ(allocated(), (std::vector<DWORD>{0, 1, 2, 3}));
    EXPECT_EQ(engine.Channels().GetChannelNumbering()[3], before[1]) << "the moved channel comes last";
    EXPECT_EQ(LitAfterPass({3}, watched), (std::vector<DWORD>{31}));
    Undo(compact.get());
    EXPECT_EQ(allocated(), (std::vector<DWORD>{0, 2, 3, 9}));
    // The two edits are undone in the reverse of the order they were done. The soft patch below
    // then starts from channels 0 to 3 again.
    Undo(move.get());

    // The first two of the dimmers go to the first two compartments.
    COMPtr<IAction> soft = engine.Edits().CreateSoftPatchAction(2, {100, 101, 102});
    ORX::String text;
    soft->GetName(&text);
    EXPECT_EQ(text.narrow(), "Patch dimmers");
    ASSERT_EQ(Do(soft.get()), S_OK);
    // The count of 2 limits the patch even though three dimmers are given: 102 is not used, and
    // the last two compartments keep 32 and 33.
    EXPECT_EQ(Dimmers(CompartmentsOf(four.get())), (std::vector<DWORD>{100, 101, 32, 33}));
    Undo(soft.get());
    EXPECT_EQ(Dimmers(CompartmentsOf(four.get())), watched);
    COMPtr<IAction> tooMany = engine.Edits().CreateSoftPatchAction(9, {200});
    ASSERT_EQ(Do(tooMany.get()), S_OK);
    EXPECT_EQ(Dimmers(CompartmentsOf(four.get())), (std::vector<DWORD>{200, 31, 32, 33}))
        << "a count past the list takes the list";
    Undo(tooMany.get());
}

} // namespace
