// The engine's operations on dimmers, channels, fixtures and recordings, on the real engine with real
// fixtures, the in-memory driver and a fake clock: dimmer profile names and use counts, recorded pan and
// tilt positions, recorded scenes and the record-enable flags, timed channel fades through the command
// face, deletes by compartment and by channel, channel names and the lookups that pass to the map.

#include "kscore/engine/LightingEngine.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/Location.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

// Drives a whole engine through its editing and command calls and reads the result back from the
// in-memory driver, the show's lists or the recorded objects. Patch types registered by the helper
// functions describe the fixtures; the test class puts these into the show through undoable
// actions and sets levels through the mimic. Such a level reaches the driver when a pass runs, so
// a test edits, runs the pass and then looks. Most tests walk a table of cases, and in several of
// them a case builds on the state the one before it left.
DWORD PlainDimmer()
{
    static const DWORD type =
        RegisterPatchType("Channels dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Both types are registered on the first call, whichever width it asks for, and later calls reuse
// them because the locals are static. Any width other than 8 gives the 16-bit type.
DWORD Mover(DWORD width)
{
    static const DWORD eight =
        RegisterPatchType("Channels mover 8", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                               {kAttributePan, kImpl8, {1, 0, 0, 0}},
                                               {kAttributeTilt, kImpl8, {2, 0, 0, 0}}});
    static const DWORD sixteen =
        RegisterPatchType("Channels mover 16", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                {kAttributePan, kImpl16, {1, 2, 0, 0}},
                                                {kAttributeTilt, kImpl16, {3, 4, 0, 0}}});
    return width == 8 ? eight : sixteen;
}

// Has pan but no tilt, for the case where a position cannot be recorded because half of the pair
// is absent.
DWORD PanOnly()
{
    static const DWORD type =
        RegisterPatchType("Channels pan only", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                {kAttributePan, kImpl8, {1, 0, 0, 0}}});
    return type;
}

// The pointers carry no reference, so something else must own the objects. That matters where the
// array passed in is a temporary and is gone once the call ends.
template <class T> std::vector<T *> Items(const InterfaceArray<T> &array)
{
    std::vector<T *> items;
    for (DWORD i = 0; i < array.GetSize(); ++i)
        items.push_back(array[i]);
    return items;
}

// A rigging position and nothing more.
class BarePosition final : public ComObject<IPosition, AdjusterSite>
{
};

// Holds one engine with one driver for each test. Members are built in the order they are declared
// and destroyed in reverse, and the order here matters: the clock and the driver must outlive the
// engine that uses them.
class LightingEngineChannelsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_TRUE(engine.Edits().GetCompartmentContainer());
        DriverList drivers;
        // The entry takes the address of a member, so the driver must stay in place for as long as
        // the engine may run a pass.
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
    }
    // Runs before any member is destroyed, so the engine shuts down while its driver and clock
    // still exist.
    void TearDown() override { engine.Shutdown(); }

    // Adds the fixtures to the show, a channel for each compartment from the first channel on.
    void AddToShow(std::initializer_list<IFixture *> fixtures, DWORD firstChannel = 0)
    {
        InterfaceArray<IFixture> list;
        for (IFixture *fixture : fixtures)
            list.Add(fixture);
        // The fixtures go in through the same undoable action the program uses, so channels are
        // allocated as in a real show.
        COMPtr<IAction> add = engine.Edits().CreateAddFixturesAction(firstChannel, false, list);
        ASSERT_EQ(Do(add.get()), S_OK);
        mAdded.push_back(add);
    }
    // The mimic takes the channel's attribute at a raw value of its width.
    void SetRaw(DWORD channel, DWORD type, DWORD raw)
    {
        // The selection holds this one attribute, so SetToValue leaves the others as they were. It
        // replaces the mimic's former selection and stays in force afterwards.
        AttributeSelection only(engine.Edits().GetChannelMap());
        only.SetSelectedByKey(MakeAttributeKey(channel, type));
        engine.Tree().GetMimic().SetSelection(only);
        engine.Tree().GetMimic().SetToValue(raw, true);
    }
    std::vector<IFixture *> FixtureList()
    {
        std::vector<IFixture *> list;
        // GetFixture returns null past the last fixture, which ends the loop. The list borrows its
        // pointers from the show, so they are good while the fixtures stay in it or are held by
        // the test.
        for (DWORD i = 0; COMPtr<IFixture> fixture = engine.Edits().GetFixture(i); ++i)
            list.push_back(fixture.get());
        return list;
    }
    std::vector<IFixtureComp *> CompartmentList() { return Items(engine.Edits().GetCompartments()); }
    // Keeps the order of the fixtures given and, within each, the order of its compartments, so
    // the result can be compared directly with the show's list.
    static std::vector<IFixtureComp *> CompartmentsOfAll(std::initializer_list<IFixture *> fixtures)
    {
        std::vector<IFixtureComp *> all;
        for (IFixture *fixture : fixtures)
            for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixture))
                all.push_back(compartment.get());
        return all;
    }

    FakeClock clock{1'000'000};
    // The engine's containers come from the framework, which must be up first.
    bool framework = TestFramework() != nullptr;
    MemoryDriver driver;
    LightingEngine engine{clock, false};

private:
    // Keeps the add actions until the test ends. Declared last, the list is destroyed first, while
    // the engine still exists.
    std::vector<COMPtr<IAction>> mAdded;
};

TEST_F(LightingEngineChannelsTest, DimmerProfileNamesAndUseCountsFollowEveryReplacement)
{
    COMPtr<Profile> half(new Profile(50)), quarter(new Profile(25));
    IKSLightEngine &face = engine.Face();

    // Each step, then what dimmers 1, 2, 3 and 5 carry and how many uses each profile counts.
    struct Step
    {
        const char *name;
        std::function<void()> apply;
        std::vector<IProfile *> carried;
        DWORD halfUses;
        DWORD quarterUses;
    };
    IProfile *h = half.get();
    IProfile *q = quarter.get();
    // The steps build on each other. In the second, dimmer 3 is paired with an empty pointer and
    // is cleared, and 4096 lies past the last dimmer but still uses up its profile, so dimmer 5
    // gets the fourth one. That leaves the 50 % profile on dimmer 1 alone and the 25 % profile on
    // 2 and 5, hence the counts 1 and 2.
    const Step steps[] = {
        {"one profile for three dimmers",
         [&] {
             engine.Edits().SetDimmerProfile({1, 2, 3}, h);
         },
         {h, h, h, nullptr},
         3,
         0},
        {"one each, a clear and a dimmer past the end skipped",
         [&] {
             engine.Edits().SetDimmerProfiles(
                 {2, 3, 4096, 5}, {COMPtr<IProfile>(q), {}, COMPtr<IProfile>(h), COMPtr<IProfile>(q)});
         },
         {h, q, nullptr, q},
         1,
         2},
        {"pairs until the profiles end",
         [&] {
             // One profile for two dimmers: dimmer 1 takes it and dimmer 3 keeps its empty entry.
             engine.Edits().SetDimmerProfiles({1, 3}, {COMPtr<IProfile>(q)});
         },
         {q, q, nullptr, q},
         0,
         3},
        {"a profile set again over itself",
         [&] { engine.Edits().SetDimmerProfile({5}, q); },
         {q, q, nullptr, q},
         0,
         3},
        {"cleared",
         [&] {
             engine.Edits().SetDimmerProfile({1, 2, 5}, nullptr);
         },
         {nullptr, nullptr, nullptr, nullptr},
         0,
         0},
    };
    for (const Step &step : steps)
    {
        step.apply();
        std::vector<IProfile *> carried;
        for (const COMPtr<IProfile> &profile : engine.Edits().GetDimmerProfiles({1, 2, 3, 5}))
            carried.push_back(profile.get());
        EXPECT_EQ(carried, step.carried) << step.name;
        EXPECT_EQ(half->GetUseCount(), step.halfUses) << step.name;
        EXPECT_EQ(quarter->GetUseCount(), step.quarterUses) << step.name;
    }

    // 4095 is the highest dimmer, so the names below cover the last valid number and the first
    // invalid one.
    engine.Edits().SetDimmerProfiles({7, 4095}, {COMPtr<IProfile>(h), COMPtr<IProfile>(q)});
    struct Name
    {
        DWORD dimmer;
        HRESULT result;
        const char *text;
    };
    const Name names[] = {{0, S_OK, "No profile"},
                          {7, S_OK, "Straight 0-50%"},
                          {4095, S_OK, "Straight 0-25%"},
                          {4096, E_INVALIDARG, ""}};
    for (const Name &n : names)
    {
        // Starts with text in it to show that the call overwrites the string even when it fails:
        // for dimmer 4096 it comes back empty.
        ORX::String text("stale");
        EXPECT_EQ(face.GetDimmerProfileName(n.dimmer, &text), n.result) << "dimmer " << n.dimmer;
        EXPECT_EQ(text, n.text) << "dimmer " << n.dimmer;
    }

    // A profile reaches the output: the table was installed again.
    COMPtr<IFixture> light = MakePatchFixture(PlainDimmer(), 1, 7);
    AddToShow({light.get()});
    SetRaw(0, kAttributeIntensity, 255);
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(7), h->Map(255));

    // An engine that goes gives back the uses of its entries.
    {
        LightingEngine other(clock, false);
        other.Edits().SetDimmerProfile({1, 2}, h);
        // Dimmer 7 of the first engine and dimmers 1 and 2 of the second. The count belongs to the
        // profile, so it runs across engines.
        EXPECT_EQ(half->GetUseCount(), 3u);
    }
    EXPECT_EQ(half->GetUseCount(), 1u) << "dimmer 7's use stays";
}

TEST_F(LightingEngineChannelsTest, AProfileEditedInPlaceReachesTheOutputOnTheNextPass)
{
    COMPtr<Profile> curve(new Profile(100));
    COMPtr<Profile> other(new Profile(25));
    // The profile is assigned once, here. Later edits go to the curve object itself, so the engine
    // has to notice them without another SetDimmerProfile.
    engine.Edits().SetDimmerProfile({7}, curve.get());
    COMPtr<IFixture> light = MakePatchFixture(PlainDimmer(), 1, 7);
    AddToShow({light.get()});
    struct Case
    {
        const char *name;
        std::function<void()> edit;
        // The channel's level, and what dimmer 7 shows through the edited curve on the next pass.
        BYTE level;
        BYTE expected;
    };
    // The curve keeps its edits from case to case. With the top point at 51 the line rises by 51 /
    // 255 = 0.2 a step, so level 128 gives 25.6 and shows as 25; clearing the middle point must
    // bring back that same 25.
    const Case cases[] = {
        {"the straight curve", [] {}, 200, 200},
        {"the top point lowered", [&] { curve->SetPoint(255, 51, true); }, 255, 51},
        {"halfway along the lowered line", [] {}, 128, 25},
        {"a point in the middle", [&] { curve->SetPoint(128, 200, true); }, 128, 200},
        {"that point cleared", [&] { curve->ClearPoint(128); }, 128, 25},
        {"the curve of another profile", [&] { curve->CopyFrom(other.get()); }, 255, other->Map(255)},
    };
    for (const Case &c : cases)
    {
        c.edit();
        SetRaw(0, kAttributeIntensity, c.level);
        engine.Pass().RunPass();
        EXPECT_EQ(driver.Level(7), c.expected) << c.name;
        // Checks the driver against the curve's own Map as well, so a table in the engine that
        // lags behind the profile is caught.
        EXPECT_EQ(driver.Level(7), curve->Map(c.level)) << c.name;
    }
}

TEST_F(LightingEngineChannelsTest, RecordPositionStoresNormalisedPanAndTiltOrChangesNothing)
{
    COMPtr<IFixture> eight = MakePatchFixture(Mover(8), 1, 10);
    COMPtr<IFixture> sixteen = MakePatchFixture(Mover(16), 1, 20);
    COMPtr<IFixture> panOnly = MakePatchFixture(PanOnly(), 1, 30);
    COMPtr<IFixture> dimmer = MakePatchFixture(PlainDimmer(), 1, 40);
    // From channel 20 on: the stable ids, which the location keys by, differ from the channel indices.
    AddToShow({eight.get(), sixteen.get(), panOnly.get(), dimmer.get()}, 20);
    // Looks at the first compartment alone, which is enough because the fixtures here have one
    // each.
    auto channelOf = [&](IFixture *fixture) {
        return engine.Channels().GetCompartmentChannelId(CompartmentsOf(fixture)[0].get());
    };
    auto indexOf = [&](IFixture *fixture) { return engine.Channels().ChannelIdToIndex(channelOf(fixture)); };
    // If id and index were equal, a position stored under the wrong one of the two would go
    // unnoticed.
    ASSERT_NE(channelOf(eight.get()), indexOf(eight.get()));

    COMPtr<Location> centre(new Location("Centre")), other(new Location("Other"));
    for (Location *location : {centre.get(), other.get()})
        engine.Containers().Get(EngineContainers::kLocations)->Append(static_cast<ILocation *>(location));
    IKSLightEngine &face = engine.Face();

    struct Case
    {
        const char *name;
        IFixture *fixture;
        const char *location;
        DWORD panRaw;
        DWORD tiltRaw;
        HRESULT result;
        Location::PanTilt stored;
    };
    // Repeating the value fills 32 bits at either width: 0x12 becomes 0x12121212 and 0x1234
    // becomes 0x12341234. In this way full scale stays full scale, as 0xFF would give 0xFFFFFFFF.
    const Case cases[] = {
        {"8-bit repeated into four bytes", eight.get(), "Centre", 0x12, 0xAB, S_OK, {0x12121212, 0xABABABAB}},
        {"16-bit repeated into both halves",
         sixteen.get(),
         "Centre",
         0x1234,
         0xBEEF,
         S_OK,
         {0x12341234, 0xBEEFBEEF}},
        {"a later pair replaces the earlier",
         eight.get(),
         "Centre",
         0x80,
         0x01,
         S_OK,
         {0x80808080, 0x01010101}},
        {"no location of the name", sixteen.get(), "Nowhere", 0x5555, 0x6666, S_FALSE, {}},
        {"pan without tilt", panOnly.get(), "Centre", 0x44, 0, S_FALSE, {}},
        {"no pan and tilt", dimmer.get(), "Centre", 0, 0, S_FALSE, {}},
    };
    // Gathers the positions recorded so far. After a refused case it is unchanged, so comparing
    // the whole map shows that nothing was added and that the earlier entries are intact.
    std::map<DWORD, Location::PanTilt> expected;
    for (const Case &c : cases)
    {
        const DWORD channel = indexOf(c.fixture);
        // The fixtures without pan or tilt go through the same loop, so an attribute is set where
        // the channel has it.
        if (engine.Tree().GetMimic().HasAttribute(channel, kAttributePan))
            SetRaw(channel, kAttributePan, c.panRaw);
        if (engine.Tree().GetMimic().HasAttribute(channel, kAttributeTilt))
            SetRaw(channel, kAttributeTilt, c.tiltRaw);
        engine.Pass().RunPass();
        // The call takes the channel's index, while the location files the position under the
        // channel's id. A refusal is S_FALSE, which SUCCEEDED would accept.
        EXPECT_EQ(face.RecordPosition(channel, c.location), c.result) << c.name;
        if (c.result == S_OK)
            expected[channelOf(c.fixture)] = c.stored;
        EXPECT_EQ(centre->Positions(), expected) << c.name;
        EXPECT_TRUE(other->Positions().empty()) << c.name;
    }

    // A channel the map does not allocate.
    const DWORD free = engine.Channels().NextFreeChannel(0);
    EXPECT_EQ(face.RecordPosition(free, "Centre"), S_FALSE);
    EXPECT_EQ(centre->Positions(), expected);
}

TEST_F(LightingEngineChannelsTest, ARecordedSceneLeavesOutChannelsWhoseRecordingIsOff)
{
    COMPtr<IFixture> lights = MakePatchFixture(PlainDimmer(), 4, 50);
    AddToShow({lights.get()});
    // Channels 0 to 2 from the mimic; channel 3 only from a submaster's look at full (a submaster past the
    // faders the DMX input may set).
    constexpr DWORD kSubmaster = 12;
    const BYTE mimicLevels[] = {100, 150, 200};
    for (DWORD c = 0; c < 3; ++c)
        SetRaw(c, kAttributeIntensity, mimicLevels[c]);
    // The look lights channel 3 and no other, so that level can come from nowhere but the
    // submaster.
    COMPtr<IScene> look = engine.Edits().NewScene();
    look->SetLevelByIndex(3, 255);
    // The temporary pointer from QueryAs lasts until the end of the statement, which covers the
    // call; look holds the scene after that.
    engine.Tree().GetSubmaster(kSubmaster)->SetSource(QueryAs<ILightSource>(look.get()).get());
    engine.Tree().Faders()[LightSourceTree::kFirstSubmasterFader + kSubmaster]->SetLevel(255);
    engine.Pass().RunPass();
    // A precondition: if the submaster did not light channel 3, the recorded level would say
    // nothing about capturing the whole output.
    ASSERT_NE(driver.Level(53), 0) << "the submaster lights channel 3";

    IKSLightEngine &face = engine.Face();
    // A channel whose flag was not touched counts as enabled, so recording leaves out just those
    // switched off.
    EXPECT_EQ(face.IsRecordEnabled(1), 1) << "never set";
    face.SetRecordEnabled(1, 0);
    face.SetRecordEnabled(2, 1);
    EXPECT_EQ(face.IsRecordEnabled(1), 0);

    struct Case
    {
        const char *name;
        DWORD options;
        std::vector<BYTE> levels;
    };
    // A submaster at full passes its look on at level 255 x 255 >> 8, and the look's 255 scales to that.
    const BYTE submasterShows = static_cast<BYTE>((255 * 255) >> 8);
    // Channel 1 stands at 150 in the mimic but records as 0 while its flag is off. With options 0
    // the scene is still created, with zeros in it.
    const Case cases[] = {
        {"captured, channel 1 left out", 1, {100, 0, 200, submasterShows}},
        {"the document's options", 3, {100, 0, 200, submasterShows}},
        {"no capture asked", 0, {0, 0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IScene> recorded;
        ASSERT_EQ(face.CreateRecordedScene(c.options, recorded.put()), S_OK) << c.name;
        ASSERT_TRUE(recorded) << c.name;
        std::vector<BYTE> levels;
        for (DWORD ch = 0; ch < 4; ++ch)
        {
            // Starts at a value no case expects, so a call that leaves the byte unwritten is
            // noticed.
            BYTE level = 0xEE;
            recorded->GetLevelByIndex(ch, &level);
            levels.push_back(level);
        }
        EXPECT_EQ(levels, c.levels) << c.name;
    }

    // Turned on again, the channel is recorded again.
    face.SetRecordEnabled(1, 1);
    // Goes to the recorder directly instead of through the face, with the same option 1.
    COMPtr<IScene> again = engine.Recorder().RecordScene(1);
    BYTE level = 0;
    again->GetLevelByIndex(1, &level);
    EXPECT_EQ(level, 150);
    // Takes the look off the submaster while the local pointer still holds it.
    engine.Tree().GetSubmaster(kSubmaster)->SetSource(nullptr);
}

TEST_F(LightingEngineChannelsTest, ChannelFadesStartedThroughTheFaceReachTheOutputAndTheFadeLevels)
{
    IKSLightEngine &face = engine.Face();
    // Channels run from 0 to 4095, so one target at 4096 makes the call fail even though the other
    // is valid.
    const TimedFadeList::Target outside[] = {{40, 255}, {4096, 255}};
    EXPECT_EQ(face.StartChannelFades(outside, 2), E_INVALIDARG);
    const TimedFadeList::Target targets[] = {{40, 255}, {4095, 128}};
    ASSERT_EQ(face.StartChannelFades(targets, 2), S_OK);

    const BYTE *fades = nullptr, *fadesEnd = nullptr, *output = nullptr, *outputEnd = nullptr;
    // The pointers are fetched once and read after each pass, so the engine must update these
    // arrays in place and not move them.
    face.GetFadeLevels(&fades, &fadesEnd);
    face.GetOutputLevels(&output, &outputEnd);
    ASSERT_EQ(fadesEnd - fades, 4096);
    // A fade moves 255 levels a second; each pass is 10 ms after the last.
    // Passes where the level lies well clear of a rounding boundary.
    const int checks[] = {1, 20, 49, 51, 99, 100, 120};
    int passes = 0;
    for (int at : checks)
    {
        // The count carries on from the previous check, so the clock moves forward without
        // starting the fade again.
        for (; passes < at; ++passes)
        {
            clock.Advance(10'000);
            engine.Pass().RunPass();
        }
        const double moved = 255.0 * passes / 100.0;
        const BYTE up = static_cast<BYTE>(std::min(255.0, std::round(moved)));
        // The fade to 128 runs at the same speed and stops earlier: by pass 51 the distance is
        // 130.05 and the level is held at 128.
        const BYTE half = static_cast<BYTE>(std::min(128.0, std::round(moved)));
        EXPECT_EQ(fades[40], up) << "pass " << passes;
        EXPECT_EQ(fades[4095], half) << "pass " << passes;
        EXPECT_EQ(output[40], up) << "pass " << passes;
        EXPECT_EQ(driver.Level(40), up) << "pass " << passes;
        EXPECT_EQ(output[4095], half) << "pass " << passes;
        EXPECT_EQ(fades[41], 0) << "pass " << passes;
    }
}

TEST_F(LightingEngineChannelsTest, DeletesByCompartmentAndByChannelTakeEachFixtureOnceAndUndoRestores)
{
    COMPtr<IFixture> a = MakePatchFixture(PlainDimmer(), 1, 10), b = MakePatchFixture(PlainDimmer(), 2, 20),
                     c = MakePatchFixture(PlainDimmer(), 1, 30);
    AddToShow({a.get(), b.get(), c.get()});
    // Compartment positions: 0 a, 1 and 2 b, 3 c. b's second compartment and c share b's first's channel.
    InterfaceArray<IFixtureComp> shared;
    // b's compartments come before c's, so its first compartment is the one whose channel the
    // others join.
    for (IFixtureComp *compartment : CompartmentsOfAll({b.get(), c.get()}))
        shared.Add(compartment);
    COMPtr<IAction> share = engine.Edits().CreatePatchFixturesAction(shared);
    ASSERT_EQ(Do(share.get()), S_OK);
    const DWORD sharedChannel = engine.Channels().ChannelIdToIndex(
        engine.Channels().GetCompartmentChannelId(CompartmentsOf(b.get())[0].get()));
    const DWORD aChannel = engine.Channels().ChannelIdToIndex(
        engine.Channels().GetCompartmentChannelId(CompartmentsOf(a.get())[0].get()));

    // Taken before any delete, these two lists are what each undo must bring back, order included.
    const std::vector<IFixture *> fixtures = {a.get(), b.get(), c.get()};
    const std::vector<IFixtureComp *> compartments = CompartmentsOfAll({a.get(), b.get(), c.get()});
    struct Case
    {
        std::string name;
        std::function<COMPtr<IAction>()> make;
        std::vector<IFixture *> left;
    };
    // Positions count compartments, not fixtures. Positions 2, 0, 1, 0 name b, a, b and a again,
    // so b and a go once each and c is left. Position 99 is skipped and does not spoil the valid
    // one beside it.
    const Case cases[] = {
        {"both compartments of one fixture",
         [&] {
             return engine.Edits().CreateDeleteFixturesByCompartmentAction({1, 2});
         },
         {a.get(), c.get()}},
        {"repeated and mixed positions",
         [&] {
             return engine.Edits().CreateDeleteFixturesByCompartmentAction({2, 0, 1, 0});
         },
         {c.get()}},
        {"a position past the end",
         [&] {
             return engine.Edits().CreateDeleteFixturesByCompartmentAction({3, 99});
         },
         {a.get(), b.get()}},
        {"the shared channel",
         [&] { return engine.Edits().CreateDeleteChannelFixturesAction(sharedChannel); },
         {a.get()}},
        {"a channel of one",
         [&] { return engine.Edits().CreateDeleteChannelFixturesAction(aChannel); },
         {b.get(), c.get()}},
    };
    for (const Case &k : cases)
    {
        COMPtr<IAction> del = k.make();
        ASSERT_TRUE(del) << k.name;
        ORX::String actionName;
        del->GetName(&actionName);
        EXPECT_EQ(actionName, "Delete Fixtures") << k.name;
        ASSERT_EQ(Do(del.get()), S_OK) << k.name;
        EXPECT_EQ(FixtureList(), k.left) << k.name;
        // Puts the show back before the next case, so positions and channel numbers mean the same
        // in each of them.
        Undo(del.get());
        EXPECT_EQ(FixtureList(), fixtures) << k.name << ": undone, each fixture back once";
        EXPECT_EQ(CompartmentList(), compartments) << k.name << ": undone";
    }

    // With no valid position there is no action at all: the factory returns null, which a caller
    // must test before running it. Position 4 is the first one past the end.
    EXPECT_FALSE(engine.Edits().CreateDeleteFixturesByCompartmentAction({4, 99})) << "nothing to delete";
    EXPECT_FALSE(engine.Edits().CreateDeleteChannelFixturesAction(engine.Channels().NextFreeChannel(0)));

    // Collecting appends to what the caller holds, each fixture once.
    InterfaceArray<IFixture> collected;
    collected.Add(c.get());
    // c is already in the list, so position 3 adds nothing; 1 adds b, 0 adds a, 2 is b again and 7
    // does not exist.
    engine.Edits().CollectFixtures({3, 1, 0, 2, 7}, collected);
    EXPECT_EQ(Items(collected), (std::vector<IFixture *>{c.get(), b.get(), a.get()}));
}

TEST_F(LightingEngineChannelsTest, ChannelNamesAreTakenInOrderUntilEitherListEnds)
{
    COMPtr<IFixture> lights = MakePatchFixture(PlainDimmer(), 4, 60);
    AddToShow({lights.get()});
    auto names = [&] {
        std::vector<std::string> out;
        for (DWORD c = 0; c < 4; ++c)
        {
            ORX::String name;
            engine.Edits().GetChannelMap()->GetChannel(c)->GetName(&name);
            out.push_back(name.narrow());
        }
        return out;
    };
    // Read before any renaming, as channels that get no new name must still show these.
    const std::vector<std::string> before = names();
    const DWORD unknown = engine.Channels().NextFreeChannel(0);

    struct Case
    {
        const char *name;
        std::vector<DWORD> channels;
        std::vector<ORX::String> names;
        std::vector<std::string> expected;
    };
    // Names are paired by position. In the first case channel 1 has no partner and keeps its name.
    // In the second the unknown channel uses up "Ghost", so channel 3 gets "Three" and "Four" is
    // left over; the names of channels 0 and 2 remain from the first case.
    const Case cases[] = {
        {"names run out first", {2, 0, 1}, {"Two", "Zero"}, {"Zero", before[1], "Two", before[3]}},
        {"channels run out first, an unknown one skipped",
         {unknown, 3},
         {"Ghost", "Three", "Four"},
         {"Zero", before[1], "Two", "Three"}},
    };
    for (const Case &c : cases)
    {
        engine.Edits().SetChannelNames(c.channels, c.names);
        EXPECT_EQ(names(), c.expected) << c.name;
    }
    engine.Edits().SetChannelName(1, "One");
    EXPECT_EQ(names(), (std::vector<std::string>{"Zero", "One", "Two", "Three"}));
    // A channel the map does not hold is passed over without an effect on the others.
    engine.Edits().SetChannelName(unknown, "Nobody");
    EXPECT_EQ(names(), (std::vector<std::string>{"Zero", "One", "Two", "Three"}));
}

TEST_F(LightingEngineChannelsTest, LookupsAnswerWhatTheShowHolds)
{
    COMPtr<IFixture> a = MakePatchFixture(PlainDimmer(), 2, 70), b = MakePatchFixture(PlainDimmer(), 1, 80);
    AddToShow({a.get(), b.get()});
    const std::vector<IFixtureComp *> all = CompartmentsOfAll({a.get(), b.get()});
    EXPECT_EQ(CompartmentList(), all);
    EXPECT_EQ(FixtureList(), (std::vector<IFixture *>{a.get(), b.get()}));
    EXPECT_FALSE(engine.Edits().GetFixture(2));

    // Channel n holds compartment n.
    EXPECT_EQ(Items(engine.Edits().GetChannelsCompartments({2, 0, 99})),
              (std::vector<IFixtureComp *>{all[2], all[0]}));
    ASSERT_NE(engine.Edits().GetChannelCompartments(1), nullptr);
    EXPECT_EQ(engine.Edits().GetChannelCompartments(1)->front().get(), all[1]);
    EXPECT_EQ(engine.Edits().GetChannelCompartments(99), nullptr);

    // Set by index and read back both by index and by stable id, so the two ways of asking must
    // agree.
    engine.Edits().SetChannelExcluded(1, true);
    const DWORD id1 = engine.Edits().GetChannelMap()->GetChannel(1)->GetId();
    const DWORD id0 = engine.Edits().GetChannelMap()->GetChannel(0)->GetId();
    EXPECT_TRUE(engine.Edits().IsChannelExcluded(1));
    EXPECT_FALSE(engine.Edits().IsChannelExcluded(0));
    EXPECT_TRUE(engine.Edits().IsChannelIdExcluded(id1));
    EXPECT_FALSE(engine.Edits().IsChannelIdExcluded(id0));

    COMPtr<IScene> scene = engine.Edits().NewScene();
    ASSERT_TRUE(scene);
    // The scene must be built on the map the face hands out; levels set by index would otherwise
    // refer to another channel layout.
    EXPECT_EQ(scene->GetChannelMap(), engine.Face().GetLightMap());
    BYTE level = 0xEE;
    EXPECT_EQ(scene->GetLevelByIndex(0, &level), S_OK);
    EXPECT_EQ(level, 0) << "a new scene is empty";
}

TEST_F(LightingEngineChannelsTest, TheFixtureFactoriesMakeTheirEditsOnThisEngine)
{
    COMPtr<IFixture> a = MakePatchFixture(PlainDimmer(), 1, 90), b = MakePatchFixture(PlainDimmer(), 1, 91);
    InterfaceArray<IFixture> both;
    both.Add(a.get());
    both.Add(b.get());
    InterfaceArray<IFixtureComp> compartments;
    for (IFixtureComp *compartment : CompartmentsOfAll({a.get(), b.get()}))
        compartments.Add(compartment);

    COMPtr<IAction> add = engine.Edits().CreateAddFixturesAction(0, false, both);
    ASSERT_EQ(Do(add.get()), S_OK);
    COMPtr<BarePosition> bar(new BarePosition);
    // The pointer returned has no reference and serves for comparing; null means that the fixture
    // has no position.
    auto positionOf = [](IFixture *fixture) {
        COMPtr<IPosition> position;
        fixture->GetPosition(position.put());
        return static_cast<IPosition *>(position.get());
    };
    // Asks for each possible channel number in turn, so channels are counted wherever the patch
    // has put them.
    auto channelCount = [&] {
        DWORD allocated = 0;
        for (DWORD c = 0; c < kMaxChannels; ++c)
            allocated += engine.Channels().IsChannelAllocated(c) ? 1 : 0;
        return allocated;
    };
    struct Case
    {
        const char *name;
        std::function<COMPtr<IAction>()> make;
        std::function<bool()> done;
    };
    // The show starts with a and b on a channel each. Patching both compartments together leaves
    // one channel. Moving position 0 to 2 puts a behind b, as 2 is the end of a list of two.
    const Case cases[] = {
        {"Position Fixtures", [&] { return engine.Edits().CreatePositionFixturesAction(both, bar.get()); },
         [&] { return positionOf(a.get()) == bar.get() && positionOf(b.get()) == bar.get(); }},
        {"Delete Fixtures", [&] { return engine.Edits().CreateDelFixturesAction(both); },
         [&] { return FixtureList().empty(); }},
        {"Patch Fixtures", [&] { return engine.Edits().CreatePatchFixturesAction(compartments); },
         [&] { return channelCount() == 1; }},
        {"Re-order fixtures", [&] { return engine.Edits().CreateReorderFixturesAction({0}, 2); },
         [&] {
             return CompartmentList() == CompartmentsOfAll({b.get(), a.get()});
         }},
    };
    for (const Case &c : cases)
    {
        COMPtr<IAction> action = c.make();
        ASSERT_TRUE(action) << c.name;
        ORX::String name;
        action->GetName(&name);
        EXPECT_EQ(name, c.name);
        ASSERT_EQ(Do(action.get()), S_OK) << c.name;
        EXPECT_TRUE(c.done()) << c.name;
        // The checks after the undo cover order, channels and position in each case, so an action
        // that disturbs something outside its own task is caught too.
        Undo(action.get());
        EXPECT_EQ(CompartmentList(), CompartmentsOfAll({a.get(), b.get()})) << c.name << ": undone";
        EXPECT_EQ(channelCount(), 2u) << c.name << ": undone";
        EXPECT_EQ(positionOf(a.get()), nullptr) << c.name << ": undone";
    }

    // Shared, then un-patched through the engine's factory.
    COMPtr<IAction> share = engine.Edits().CreatePatchFixturesAction(compartments);
    ASSERT_EQ(Do(share.get()), S_OK);
    // Un-patching gives the two compartments separate channels again, so the count goes from 1
    // back to 2.
    COMPtr<IAction> unpatch = engine.Edits().CreateUnPatchFixturesAction(compartments);
    ASSERT_EQ(Do(unpatch.get()), S_OK);
    EXPECT_EQ(channelCount(), 2u);
    Undo(unpatch.get());
    EXPECT_EQ(channelCount(), 1u);
    // The actions are undone in reverse order, last one first, which returns a and b to their own
    // channels before the submaster part begins.
    Undo(share.get());

    // A recorded submaster entry of the current page plays on its fader until undone.
    COMPtr<TestSubMasterPage> page(new TestSubMasterPage);
    engine.Pages().GetSubmasterPageContainer()->Append(static_cast<ISubMasterPage *>(page.get()));
    // A page has to be current before the record action is made, since the recording goes into an
    // entry of that page.
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(0));
    COMPtr<IScene> look = engine.Edits().NewScene();
    look->SetLevelByIndex(0, 255);
    COMPtr<ISceneCue> cue(new TestSceneCue(look.get()));
    constexpr DWORD kEntry = 12;
    // The fader is raised beforehand, so the recorded look can light the output without another
    // fader move.
    engine.Tree().Faders()[LightSourceTree::kFirstSubmasterFader + kEntry]->SetLevel(255);
    COMPtr<IAction> record = engine.Pages().CreateRecordSubMasterAction(kEntry, 0, cue.get());
    ASSERT_EQ(Do(record.get()), S_OK);
    engine.Pass().RunPass();
    EXPECT_NE(driver.Level(90), 0);
    Undo(record.get());
    // The driver keeps the levels of the last pass, so the undo shows at dimmer 90 only after
    // another one.
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(90), 0);
}

} // namespace
