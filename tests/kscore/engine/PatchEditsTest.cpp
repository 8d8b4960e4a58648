// The patch and channel edits: the cross-patch built from the channel map's lights (wide attributes,
// scale levels, check sums, excluded channels, a compartment container that changes), dimmer profiles and
// their use counts, the fixture-type table, the undoable fixture and patch edits whose changes reach the
// driver at the next pass and go again on undo, deletes by compartment and by channel, channel names and
// the lookups that pass to the map; a running pass never sees a half-changed layout.

#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/StepSourceBase.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/CompartmentPatchActions.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureEditActions.h"
#include "kscore/model/ISubMasterPage.h"
#include "kscore/model/Location.h"
#include "kscore/model/Profile.h"
#include "kscore/model/RecordSubMasterAction.h"
#include "platform/FakeClock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <atomic>
#include <functional>
#include <map>
#include <string>

namespace {

// A rigging position and nothing more.
class BarePosition final : public ComObject<IPosition, AdjusterSite>
{
public:
    // The tests compare the position's address and don't need its name, so it answers that it has
    // none to give.
    HRESULT GetName(IAutoORXString *) override { return E_NOTIMPL; }
};

// Subscribes to the fixture notification when it is attached and records every event it hears.
class RecordingEngineObserver final : public ComObject<IObserver>
{
public:
    // Asks for the fixture event alone, so other events the engine raises in the meantime don't
    // reach the list, and a test can compare the whole list with a single id.
    HRESULT Subscribe(IUnknown *subject) override
    {
        return QueryAs<ISubject>(subject)->Subscribe(this, FixturesChangedMsgId(), 0);
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        events.push_back(eventId);
        return S_OK;
    }
    std::vector<DWORD> events;
};

// Tests that mostly place lights in the channel map and containers directly. Such a change
// bypasses the engine's edits, so they call the rebuild themselves before looking up attribute
// indexes or running a pass.
class PatchLayoutTest : public EngineShowTest
{
};

// Tests that change the show mainly through actions and the engine's own edit calls, and expect
// the next pass to follow without a rebuild by hand.
class PatchEditsTest : public FixtureShowTest
{
};

TEST_F(PatchLayoutTest, AWideAttributeDrivesConsecutiveDimmersAndOnlyTheIntensityIsScaled)
{
    Light(PanLight(), 100, 0, 128);
    engine.Edits().RebuildChannelLayout();
    const DWORD intensity = engine.Channels().AttributeIndex((0 << 16) | kAttributeIntensity);
    const DWORD pan = engine.Channels().AttributeIndex((0 << 16) | kAttributePan);
    ASSERT_NE(pan, kNoIndex);
    // Full intensity; pan 0x1234 (stored little-endian: 0x34 in the first slot, 0x12 in the second).
    engine.Tree().GetMimic().SetLevelsFromPairs({{intensity, 0xFFFFFFFF}, {pan, 0x1234u * 0x10001u}}, false);
    engine.Pass().RunPass();
    // The factor 0x10001 repeats the 16-bit pan in both halves of the 32-bit level: 0x12341234.
    // The light's scale level of 128 brings the full intensity down to 128, while the two pan
    // bytes pass unscaled to dimmers 101 and 102. Dimmer 103 lies just past the light and has to
    // stay dark.
    EXPECT_EQ(engine.Pass().GetOutputLevel(100), 128);
    EXPECT_EQ(engine.Pass().GetOutputLevel(101), 0x34);
    EXPECT_EQ(engine.Pass().GetOutputLevel(102), 0x12);
    EXPECT_EQ(engine.Pass().GetOutputLevel(103), 0);
}

TEST_F(PatchLayoutTest, AValueBehindACheckSumDrivesItsOwnDimmerAndNoOtherChannelsValue)
{
    // For each type above the check-sums, a light of a type of intensity (DMX0), a check-sum (DMX1) and
    // the type (DMX2), at dimmer 4i on channel i: each channel's block is followed by the next one's.
    std::vector<DWORD> types;
    for (DWORD type = kAttributeCheckSum2 + 1; type < kAttributeTypeCount; ++type)
    {
        // Odd and even types take different check-sums, so both kinds are met in one run without
        // doubling the number of lights.
        const DWORD checksum = type % 2 ? kAttributeCheckSum : kAttributeCheckSum2;
        const std::string name = "Engine behind " + std::to_string(type);
        const DWORD kind = RegisterPatchType(name.c_str(), {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                            {checksum, kImpl8, {1, 0, 0, 0}},
                                                            {type, kImpl8, {2, 0, 0, 0}}});
        const DWORD channel = static_cast<DWORD>(types.size());
        // Each light uses three dimmers and the fourth is a gap. Channel 1, for instance, has its
        // intensity at dimmer 4, its check-sum at 5 and the tested type at 6.
        Light(kind, 4 * channel, channel);
        types.push_back(type);
    }
    engine.Edits().RebuildChannelLayout();
    std::vector<std::pair<DWORD, DWORD>> levels;
    for (DWORD i = 0; i < types.size(); ++i)
    {
        const DWORD index = engine.Channels().AttributeIndex(MakeAttributeKey(i, types[i]));
        ASSERT_NE(index, kNoIndex) << types[i];
        levels.emplace_back(index, 0xFFFFFFFF);
    }
    engine.Tree().GetMimic().SetLevelsFromPairs(levels, false);
    engine.Pass().RunPass();
    for (DWORD i = 0; i < types.size(); ++i)
    {
        // Just the tested types were raised. If the check-sum were left out without keeping its
        // place in the block, the value would come from a neighbouring slot, possibly of the next
        // channel, and dimmer 4i + 2 would stay at 0 or 4i would light.
        EXPECT_EQ(engine.Pass().GetOutputLevel(4 * i + 2), 255) << "type " << types[i];
        EXPECT_EQ(engine.Pass().GetOutputLevel(4 * i), 0) << "type " << types[i] << ": its intensity";
        EXPECT_FALSE(engine.Edits().IsDimmerPatched(4 * i + 1)) << "type " << types[i] << ": the check-sum";
    }
}

TEST_F(PatchLayoutTest, ExcludedChannelsAndUnpatchedLightsDriveNothing)
{
    Light(DimmerLight(), 20, 0);
    Light(DimmerLight(), kNoIndex, 1);
    Light(DimmerLight(), 21, 2);
    engine.Edits().RebuildChannelLayout();
    // Called after the rebuild and with no second one: excluding a channel has to take its dimmer
    // out of the cross-patch by itself. The light on channel 1 has kNoIndex as its dimmer and must
    // be left out for that reason.
    engine.Edits().SetChannelExcluded(2, true);
    for (DWORD c : {0u, 1u, 2u})
        engine.Tree().GetMimic().SetLevelsFromPairs(
            {{engine.Channels().AttributeIndex(c << 16 | 1), 0xFFFFFFFF}}, true);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(20), 255);
    EXPECT_EQ(engine.Pass().GetOutputLevel(21), 0);
    EXPECT_FALSE(engine.Edits().IsDimmerPatched(21));
    engine.Edits().SetChannelExcluded(2, false);
    // The mimic still holds channel 2 at full from above, so including the channel again is enough
    // to bring dimmer 21 back to 255 with no new level.
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(21), 255);
    // The same by the channel object.
    engine.Edits().SetChannelExcluded(engine.Channels().GetChannel(2), true);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(21), 0);
    EXPECT_TRUE(engine.Channels().IsChannelExcluded(2));
    engine.Edits().SetChannelExcluded(static_cast<IChannel *>(nullptr), false);
    EXPECT_TRUE(engine.Channels().IsChannelExcluded(2)) << "no channel changes nothing";
}

TEST_F(PatchLayoutTest, ADimmerProfileShapesTheOutputAndRefusesDimmersPastTheEnd)
{
    Light(DimmerLight(), 30, 0);
    engine.Edits().RebuildChannelLayout();
    COMPtr<Profile> half(new Profile(50));
    // Dimmers run from 0 to 4095, eight universes of 512, so 4096 is the first number past the
    // end. The refusal changes nothing, and the same profile is then accepted for dimmer 30.
    EXPECT_EQ(engine.Edits().SetDimmerProfile(4096, half.get()), E_INVALIDARG);
    EXPECT_EQ(engine.Edits().SetDimmerProfile(30, half.get()), S_OK);
    MimicPercent(0, 100);
    engine.Pass().RunPass();
    // The profile tops out at 50 %: half of 255 is 127.5, which comes out as 128.
    EXPECT_EQ(engine.Pass().GetOutputLevel(30), 128);
}

TEST_F(PatchLayoutTest, AChangeInTheCompartmentContainerRepatches)
{
    COMPtr<IContainer> compartments(engine.Containers().Get(EngineContainers::kCompartments));
    ASSERT_TRUE(compartments);
    Light(DimmerLight(), 50, 0);
    compartments->Append(static_cast<IFixtureComp *>(lights.back().get()));
    engine.Edits().RebuildChannelLayout();
    MimicPercent(0, 100);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(50), 255);
    lights.back()->SetDimmer(60);
    // The container's notice stands in for a rebuild call: it is what makes the engine read the
    // compartment's new dimmer. Dimmer 50 then has to fall to 0, not just 60 rise, or the old
    // patch would still be in force.
    compartments->NotifyChanged(0, 0);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(50), 0);
    EXPECT_EQ(engine.Pass().GetOutputLevel(60), 255);
    engine.Shutdown();
    lights.back()->SetDimmer(70);
    // After the shutdown the same kind of notice must go unheard. Had the engine still been
    // listening, it would have patched the light at 70.
    compartments->NotifyReset();
    EXPECT_FALSE(engine.Edits().IsDimmerPatched(70)) << "a shut-down engine no longer listens";
}

TEST_F(PatchLayoutTest, AFixturesLightIsPatchedAtItsDimmer)
{
    COMPtr<Fixture> fixture(new Fixture(TestType(PanLight()), nullptr, 1));
    COMPtr<IFixtureComp> light;
    ASSERT_EQ(fixture->GetCompartment(0, light.put()), S_OK);
    ASSERT_TRUE(light);
    // 512 * 3 + 200 is 1736, in the fourth universe, so a light beyond the first universe is
    // covered. Its two pan dimmers follow at 1737 and 1738, low byte first: 0xCD, then 0xAB.
    ASSERT_EQ(light->SetDimmer(512 * 3 + 200), S_OK);
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    const DWORD pan = engine.Channels().AttributeIndex((0 << 16) | kAttributePan);
    engine.Tree().GetMimic().SetLevelsFromPairs({{pan, 0xABCDu * 0x10001u}}, false);
    MimicPercent(0, 100);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(512 * 3 + 200), light->GetScaleLevel());
    EXPECT_EQ(engine.Pass().GetOutputLevel(512 * 3 + 201), 0xCD);
    EXPECT_EQ(engine.Pass().GetOutputLevel(512 * 3 + 202), 0xAB);
    // The light was put into the map by hand, so it is taken out by hand too, before the fixture
    // it belongs to is released.
    engine.Channels().Unpatch(light.get(), true);
}

TEST_F(PatchLayoutTest, TheFixtureTypeTableListsTheLargestTypeFirstWithItsChannelsAscending)
{
    struct Placed
    {
        DWORD type;
        DWORD channel;
    };
    // In container order: the pan type appears first but has fewer fixtures.
    const Placed placed[] = {{PanLight(), 2}, {DimmerLight(), 5}, {DimmerLight(), 1}, {DimmerLight(), 3}};
    IContainer *fixtures = engine.Containers().Get(EngineContainers::kFixtures);
    std::vector<COMPtr<Fixture>> kept;
    DWORD unit = 1;
    for (const Placed &p : placed)
    {
        kept.emplace_back(new Fixture(TestType(p.type), nullptr, unit++));
        COMPtr<IFixtureComp> light;
        ASSERT_EQ(kept.back()->GetCompartment(0, light.put()), S_OK);
        ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), p.channel), kNoIndex);
        fixtures->Append(static_cast<IFixture *>(kept.back().get()));
    }
    COMPtr<RecordingEngineObserver> observer(new RecordingEngineObserver);
    // The observer is attached just around the one call, so events from the set-up are not in its
    // list and the call has to raise the fixture event exactly once.
    ASSERT_EQ(static_cast<ISubject *>(&engine)->Attach(observer.get()), S_OK);
    engine.Edits().OnFixturesChanged();
    static_cast<ISubject *>(&engine)->Detach(observer.get());
    EXPECT_EQ(observer->events, std::vector<DWORD>{FixturesChangedMsgId()});

    ASSERT_EQ(engine.Face().GetFixtureTypeCount(), 2u);
    const auto &records = engine.Edits().FixtureTypes().Records();
    EXPECT_EQ(records[0].channels, (std::vector<DWORD>{1, 3, 5}));
    EXPECT_EQ(records[1].channels, std::vector<DWORD>{2});
    EXPECT_EQ(engine.Face().GetFixtureTypeChannelCount(0), 3u);
    EXPECT_EQ(engine.Face().GetFixtureTypeChannelCount(1), 1u);
    // Index 2 is the first past the two types. A count past the end is answered with 0, while a
    // name past the end is an error.
    EXPECT_EQ(engine.Face().GetFixtureTypeChannelCount(2), 0u);
    ORX::String name;
    EXPECT_EQ(engine.Face().GetFixtureTypeName(0, &name), S_OK);
    EXPECT_EQ(name, ORX::String("Engine dimmer"));
    EXPECT_EQ(engine.Face().GetFixtureTypeName(2, &name), E_INVALIDARG);

    // Clearing the container alone doesn't show in the table; the rebuild is what empties it. The
    // lights were also patched into the map by hand and have to be taken out there separately.
    fixtures->Clear();
    engine.Edits().RebuildFixtureTypes();
    EXPECT_EQ(engine.Face().GetFixtureTypeCount(), 0u);
    for (const COMPtr<Fixture> &fixture : kept)
    {
        COMPtr<IFixtureComp> light;
        fixture->GetCompartment(0, light.put());
        engine.Channels().Unpatch(light.get(), true);
    }
}

TEST_F(PatchLayoutTest, TheMoverGroupsAreTheTypesOfMoreThanOneAttributeInTheTablesOrder)
{
    struct Group
    {
        std::string name;
        DWORD size;
    };
    struct Case
    {
        const char *name;
        std::vector<DWORD> types; // one fixture each, in container order, on channels 0, 1, ...
        std::vector<Group> groups;
    };
    static const DWORD tilt = RegisterPatchType("Engine tilt", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                                {kAttributeTilt, kImpl8, {1, 0, 0, 0}},
                                                                {kAttributePan, kImpl8, {2, 0, 0, 0}}});
    // A group is a type with more than one attribute, so dimmers are left out however many there
    // are. In the last case the fixtures are three tilt, three dimmer and one pan: the groups are
    // tilt with 3, then pan with 1, although pan comes first in the container.
    const Case cases[] = {
        {"dimmers only", {DimmerLight(), DimmerLight()}, {}},
        {"a mover among dimmers", {DimmerLight(), PanLight(), DimmerLight()}, {{"Engine pan", 1}}},
        {"two kinds of mover, the larger group first",
         {PanLight(), tilt, DimmerLight(), tilt, DimmerLight(), DimmerLight(), tilt},
         {{"Engine tilt", 3}, {"Engine pan", 1}}},
    };
    IContainer *fixtures = engine.Containers().Get(EngineContainers::kFixtures);
    IKSLightEngine &face = engine.Face();
    for (const Case &c : cases)
    {
        std::vector<COMPtr<Fixture>> kept;
        DWORD channel = 0;
        for (DWORD type : c.types)
        {
            kept.emplace_back(new Fixture(TestType(type), nullptr, channel + 1));
            COMPtr<IFixtureComp> light;
            ASSERT_EQ(kept.back()->GetCompartment(0, light.put()), S_OK) << c.name;
            // The channel is raised here, after the unit number was taken from it above, so the
            // nth fixture has unit n + 1 and channel n.
            ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), channel++), kNoIndex) << c.name;
            fixtures->Append(static_cast<IFixture *>(kept.back().get()));
        }
        engine.Edits().RebuildFixtureTypes();
        std::vector<std::string> names;
        std::vector<DWORD> sizes;
        for (const Group &group : c.groups)
        {
            names.push_back(group.name);
            sizes.push_back(group.size);
        }
        std::vector<std::string> gotNames;
        std::vector<DWORD> gotSizes;
        for (DWORD g = 0; g < face.GetMoverGroupCount(); ++g)
        {
            ORX::String name;
            EXPECT_EQ(face.GetMoverGroupName(g, &name), S_OK) << c.name;
            gotNames.push_back(name.narrow());
            gotSizes.push_back(face.GetMoverGroupSize(g));
        }
        EXPECT_EQ(gotNames, names) << c.name;
        EXPECT_EQ(gotSizes, sizes) << c.name;
        // Past the last group: no name and no fixtures.
        ORX::String beyond("left over");
        EXPECT_EQ(face.GetMoverGroupName(face.GetMoverGroupCount(), &beyond), E_INVALIDARG) << c.name;
        // The string was filled beforehand, so an empty result shows that the failed call clears
        // it and doesn't leave the caller with an old name.
        EXPECT_TRUE(beyond.empty()) << c.name;
        EXPECT_EQ(face.GetMoverGroupSize(face.GetMoverGroupCount()), 0u) << c.name;

        // The cases share one engine. Fixtures and lights have to be gone before the next case
        // places its own from channel 0 again, and the rebuild brings the group table back to
        // empty.
        fixtures->Clear();
        for (const COMPtr<Fixture> &fixture : kept)
        {
            COMPtr<IFixtureComp> light;
            fixture->GetCompartment(0, light.put());
            engine.Channels().Unpatch(light.get(), true);
        }
        engine.Edits().RebuildFixtureTypes();
    }
}

TEST_F(PatchEditsTest, DimmerProfileNamesAndUseCountsFollowEveryReplacement)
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
    // The steps build on each other: each starts from the profiles the last one left. The counts
    // can be followed by hand, since a profile's uses are the dimmers that carry it.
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
             // Dimmer 2 goes from h to q, 3 is cleared by its empty entry, 4096 is skipped and 5
             // gets q. That leaves h on dimmer 1 alone and q on 2 and 5. The skipped dimmer must
             // not count as a use of h.
             engine.Edits().SetDimmerProfiles(
                 {2, 3, 4096, 5}, {COMPtr<IProfile>(q), {}, COMPtr<IProfile>(h), COMPtr<IProfile>(q)});
         },
         {h, q, nullptr, q},
         1,
         2},
        {"pairs until the profiles end",
         [&] {
             // One profile for two dimmers: 1 goes from h to q and 3 is not reached. The missing
             // entry is not taken as a clear, unlike the empty entry in the step before.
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
        // A replacement has to give back the old use as well as take the new one. When q is set
        // over itself on dimmer 5, the two must cancel out and leave the count at 3.
        EXPECT_EQ(half->GetUseCount(), step.halfUses) << step.name;
        EXPECT_EQ(quarter->GetUseCount(), step.quarterUses) << step.name;
    }

    // 4095 is the last dimmer there is, set here so that the names below are read on both sides of
    // the end.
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
        // Filled first, so that the empty text expected for dimmer 4096 has to come from the call
        // itself, even though it fails.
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
        // One use is left from dimmer 7 of the first engine and two come from this one, which
        // makes 3. The block ends the second engine's life, and its two uses go back without
        // anyone clearing the profiles.
        EXPECT_EQ(half->GetUseCount(), 3u);
    }
    EXPECT_EQ(half->GetUseCount(), 1u) << "dimmer 7's use stays";
}

TEST_F(PatchEditsTest, AProfileEditedInPlaceReachesTheOutputOnTheNextPass)
{
    COMPtr<Profile> curve(new Profile(100));
    COMPtr<Profile> other(new Profile(25));
    // The test sets the profile once and afterwards changes just the curve object. It makes no
    // further call to the engine's edits, so the engine has to pick up each change to the curve
    // itself.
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
    // The cases run in order on one curve. With the top point at 51, level 128 gives 128 * 51 /
    // 255 = 25.6, seen as 25. The point at 128 lifts that to 200, and clearing it returns to the
    // line and to 25.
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
        // The fixed number checks the curve's arithmetic, and this one checks that the output
        // agrees with the curve as it now stands, not with a table from before the edit.
        EXPECT_EQ(driver.Level(7), curve->Map(c.level)) << c.name;
    }
}

TEST_F(PatchEditsTest, MoreChannelsThanTheMapHoldsAreRefusedAndTheOutputStays)
{
    std::vector<DWORD> firstUniverse(512);
    for (DWORD d = 0; d < 512; ++d)
        firstUniverse[d] = d;
    COMPtr<IFixture> dimmers = DimmerFixture(512, 0);
    // Starts as a failure code, so that S_OK afterwards has to have been written by the call and
    // is not just left over.
    HRESULT why = E_FAIL;
    COMPtr<IAction> add = engine.Edits().CreateAddFixturesAction(0, false, ListOf({dimmers.get()}), &why);
    ASSERT_TRUE(add);
    EXPECT_EQ(why, S_OK);
    ASSERT_EQ(Do(add.get()), S_OK);
    AllFullAndPass(512);
    ASSERT_EQ(Lit(firstUniverse), firstUniverse);

    // Seven universes more of dimmers, each on a channel of its own: 3584 channels past the map's 512.
    std::vector<COMPtr<IFixture>> more;
    std::vector<IFixture *> moreList;
    // Universes 1 to 7 start at dimmers 512, 1024 and so on up to 3584, so none of the new
    // fixtures shares a dimmer with the first universe. What stops them is the number of channels,
    // not a clash of dimmers.
    for (DWORD universe = 1; universe < 8; ++universe)
    {
        more.push_back(DimmerFixture(512, universe * 512));
        moreList.push_back(more.back().get());
    }
    why = E_FAIL;
    EXPECT_FALSE(engine.Edits().CreateAddFixturesAction(512, false, ArrayOf<IFixture>(moreList), &why));
    EXPECT_EQ(why, ChannelMap::kChannelIndexOutOfRange);
    EXPECT_EQ(engine.Channels().GetChannelCount(), 512u);
    // The refusal has to come before anything is placed. If channels were made one by one until
    // the map was full, some would be left here with no action to undo them.
    EXPECT_EQ(engine.Channels().Channels().size(), 512u) << "no channel is left behind";
    EXPECT_TRUE(LayoutIsWhole(engine));
    engine.Pass().RunPass();
    EXPECT_EQ(Lit(firstUniverse), firstUniverse) << "channels 1 to 512 keep their output";
}

TEST_F(PatchEditsTest, AddedFixturesReachTheDriverAndUndoTakesThemOut)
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
        // A new engine and driver for each case, so that the second starts without channels or
        // fixture types and the shutdown at the end of the first doesn't affect it.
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
                // The loop selects four channels in both cases. With one channel for all, 1 to 3
                // don't exist, and after the undo none of them does.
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
        EXPECT_EQ(fresh.Face().GetFixtureTypeCount(), 1u) << c.name << ": the fixture-type table was rebuilt";
        Undo(add.get());
        EXPECT_EQ(passLit(), std::vector<DWORD>{}) << c.name << ": undone";
        EXPECT_EQ(fresh.Face().GetFixtureTypeCount(), 0u) << c.name;
        // Doing the same action again is how the redo is tested. It has to put back the very
        // fixtures the undo took out, with their channels and dimmers.
        ASSERT_EQ(Do(add.get()), S_OK) << c.name;
        EXPECT_EQ(passLit(), expected) << c.name << ": redone";

        // The compartments report to the engine: a new dimmer moves the output without a rebuild by hand.
        CompartmentsOf(a.get())[0]->SetDimmer(200);
        // Dimmer 100 is dark now because its compartment has moved to 200. As 200 is not in the
        // watched list, its level is checked on its own in the next step.
        EXPECT_EQ(passLit(), c.oneChannel ? (std::vector<DWORD>{101, 300, 301}) : std::vector<DWORD>{})
            << c.name;
        EXPECT_EQ(out.Level(200), 255) << c.name;
        // Keeps a compartment so that its dimmer can be changed after the engine has shut down,
        // when the change has nobody to report to and still has to succeed.
        COMPtr<IFixtureComp> kept = CompartmentsOf(b.get())[0];
        fresh.Shutdown();
        // A shut-down engine hears no more dimmer changes.
        EXPECT_EQ(kept->SetDimmer(400), S_OK) << c.name;
    }
}

TEST_F(PatchEditsTest, DeletedFixturesGoDarkAndComeBackOnUndo)
{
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
    // Compartment positions are 0 for a, 1 and 2 for b and 3 for c, so {0, 3} removes a and c and
    // leaves dimmers 20 and 21. The actions are made one at a time, each after the last has been
    // undone.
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
        // Lit dimmers alone would not show whether b came back between a and c or at the end of
        // the list, so the order is compared as well.
        EXPECT_EQ(PatchOrder(), Compartments({a.get(), b.get(), c.get()})) << k.name << ": back in place";
    }
}

TEST_F(PatchEditsTest, AReorderKeepsEveryDimmerOnItsChannelsLevel)
{
    COMPtr<IFixture> a = DimmerFixture(2, 10), b = DimmerFixture(2, 20), c = DimmerFixture(2, 30);
    COMPtr<IAction> add = Added(0, false, {a.get(), b.get(), c.get()});
    ASSERT_EQ(Do(add.get()), S_OK);
    // Channel n at 10 x (n + 1) %: each compartment's dimmer shows its own channel's level.
    const std::vector<DWORD> dimmers = {10, 11, 20, 21, 30, 31};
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
    // The six levels have to differ, since a reorder that swapped two channels of equal level
    // would leave the output unchanged and go unnoticed.
    ASSERT_EQ(std::set<BYTE>(before.begin(), before.end()).size(), 6u)
        << "the levels tell the channels apart";

    struct Case
    {
        std::vector<DWORD> positions;
        DWORD target;
    };
    // Target 6 is the end of the six compartments and 0 is the front. The last case gathers
    // scattered positions, 1, 3 and 5, at one place in the middle.
    const Case cases[] = {{{0, 1}, 6}, {{4, 5}, 0}, {{1, 3, 5}, 2}};
    for (const Case &k : cases)
    {
        const std::string name = "to " + std::to_string(k.target);
        const std::vector<IFixtureComp *> order = Compartments({a.get(), b.get(), c.get()});
        COMPtr<IAction> move(new ReorderFixtures(&engine.Edits(), k.positions, k.target));
        ASSERT_EQ(Do(move.get()), S_OK) << name;
        // Makes sure something was moved. Without it, an action that did nothing would pass the
        // level checks that follow, because those expect no change.
        EXPECT_NE(PatchOrder(), order) << name;
        EXPECT_TRUE(LayoutIsWhole(engine)) << name;
        EXPECT_EQ(levels(), before) << name << ": moved";
        Undo(move.get());
        EXPECT_EQ(levels(), before) << name << ": undone";
        EXPECT_EQ(PatchOrder(), order) << name << ": the patch order is back";
    }
}

TEST_F(PatchEditsTest, PatchEditsAndTheirUndoChangeTheOutput)
{
    COMPtr<IFixture> a = DimmerFixture(1, 10), b = DimmerFixture(1, 20);
    COMPtr<IAction> add = Added(0, false, {a.get(), b.get()});
    ASSERT_EQ(Do(add.get()), S_OK);
    IFixtureComp *ca = CompartmentsOf(a.get())[0].get();
    IFixtureComp *cb = CompartmentsOf(b.get())[0].get();
    const std::vector<DWORD> dimmers = {10, 20, 300};
    // Only channel 0 (a's) at full.
    auto lit = [&] {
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
    // The first compartment in the list gives the channel: b joins a on channel 0, and both 10 and
    // 20 light. In the second case b is alone on its own dark channel, and a's light moves from 10
    // to 300.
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
             // The row is read from the compartment first, so that what isn't meant to change is
             // written back as it was and just the dimmer differs.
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
        // The redo above left the change in place. It is taken back once more so that the next
        // case starts with just dimmer 10 lit.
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

TEST_F(PatchEditsTest, DeletesByCompartmentAndByChannelTakeEachFixtureOnceAndUndoRestores)
{
    COMPtr<IFixture> a = MakePatchFixture(PlainDimmer(), 1, 10), b = MakePatchFixture(PlainDimmer(), 2, 20),
                     c = MakePatchFixture(PlainDimmer(), 1, 30);
    AddToShow({a.get(), b.get(), c.get()});
    // Compartment positions: 0 a, 1 and 2 b, 3 c. b's second compartment and c share b's first's channel.
    InterfaceArray<IFixtureComp> shared;
    // b's first compartment comes first in the list, so its channel is the one that b's second
    // compartment and c move to. After this, a channel holds parts of two fixtures.
    for (IFixtureComp *compartment : Compartments({b.get(), c.get()}))
        shared.Add(compartment);
    COMPtr<IAction> share = engine.Edits().CreatePatchFixturesAction(shared);
    ASSERT_EQ(Do(share.get()), S_OK);
    // Looked up after the sharing, by way of the channel's id, because the compartments have
    // changed channels since they were added and the original numbers can't be relied on.
    const DWORD sharedChannel = engine.Channels().ChannelIdToIndex(
        engine.Channels().GetCompartmentChannelId(CompartmentsOf(b.get())[0].get()));
    const DWORD aChannel = engine.Channels().ChannelIdToIndex(
        engine.Channels().GetCompartmentChannelId(CompartmentsOf(a.get())[0].get()));

    const std::vector<IFixture *> fixtures = {a.get(), b.get(), c.get()};
    const std::vector<IFixtureComp *> compartments = Compartments({a.get(), b.get(), c.get()});
    struct Case
    {
        std::string name;
        std::function<COMPtr<IAction>()> make;
        std::vector<IFixture *> left;
    };
    // Positions lead to whole fixtures, and repeats count once: {2, 0, 1, 0} gives b, a, b, a and
    // so deletes two fixtures. Position 99 is skipped and the valid 3 beside it still works. The
    // shared channel holds parts of b and c, so deleting by it leaves a.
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
        Undo(del.get());
        // A fixture taken up twice by the delete would come back twice here. Comparing both lists
        // in full also checks that each returned to its old place.
        EXPECT_EQ(FixtureList(), fixtures) << k.name << ": undone, each fixture back once";
        EXPECT_EQ(CompartmentList(), compartments) << k.name << ": undone";
    }

    // The show has four compartments, so 4 is the first position past the end. With no valid
    // position there is no action at all, and likewise for a channel that doesn't exist.
    EXPECT_FALSE(engine.Edits().CreateDeleteFixturesByCompartmentAction({4, 99})) << "nothing to delete";
    EXPECT_FALSE(engine.Edits().CreateDeleteChannelFixturesAction(engine.Channels().NextFreeChannel(0)));

    // Collecting appends to what the caller holds, each fixture once.
    InterfaceArray<IFixture> collected;
    collected.Add(c.get());
    engine.Edits().CollectFixtures({3, 1, 0, 2, 7}, collected);
    // Position 3 is c, which is already in the list. Then 1 adds b, 0 adds a, 2 is b again and 7
    // is past the end, which gives c, b, a: the order of first appearance.
    EXPECT_EQ(Items(collected), (std::vector<IFixture *>{c.get(), b.get(), a.get()}));
}

TEST_F(PatchEditsTest, ChannelNamesAreTakenInOrderUntilEitherListEnds)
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
    // The names the channels have by themselves are read and not assumed, and channels that no
    // case touches have to keep them.
    const std::vector<std::string> before = names();
    const DWORD unknown = engine.Channels().NextFreeChannel(0);

    struct Case
    {
        const char *name;
        std::vector<DWORD> channels;
        std::vector<ORX::String> names;
        std::vector<std::string> expected;
    };
    // The second case starts from the names the first one set. Its unknown channel uses up
    // "Ghost", so channel 3 gets "Three" and not the name before it.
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
    engine.Edits().SetChannelName(unknown, "Nobody");
    EXPECT_EQ(names(), (std::vector<std::string>{"Zero", "One", "Two", "Three"}));
}

TEST_F(PatchEditsTest, LookupsAnswerWhatTheShowHolds)
{
    COMPtr<IFixture> a = MakePatchFixture(PlainDimmer(), 2, 70), b = MakePatchFixture(PlainDimmer(), 1, 80);
    AddToShow({a.get(), b.get()});
    const std::vector<IFixtureComp *> all = Compartments({a.get(), b.get()});
    EXPECT_EQ(CompartmentList(), all);
    EXPECT_EQ(FixtureList(), (std::vector<IFixture *>{a.get(), b.get()}));
    EXPECT_FALSE(engine.Edits().GetFixture(2));

    // Channel n holds compartment n.
    EXPECT_EQ(Items(engine.Edits().GetChannelsCompartments({2, 0, 99})),
              (std::vector<IFixtureComp *>{all[2], all[0]}));
    ASSERT_NE(engine.Edits().GetChannelCompartments(1), nullptr);
    EXPECT_EQ(engine.Edits().GetChannelCompartments(1)->front().get(), all[1]);
    EXPECT_EQ(engine.Edits().GetChannelCompartments(99), nullptr);

    engine.Edits().SetChannelExcluded(1, true);
    // A channel has an index, which is its place, and an id of its own. Excluding by index has to
    // show through both ways of asking, and for channel 1 alone.
    const DWORD id1 = engine.Edits().GetChannelMap()->GetChannel(1)->GetId();
    const DWORD id0 = engine.Edits().GetChannelMap()->GetChannel(0)->GetId();
    EXPECT_TRUE(engine.Edits().IsChannelExcluded(1));
    EXPECT_FALSE(engine.Edits().IsChannelExcluded(0));
    EXPECT_TRUE(engine.Edits().IsChannelIdExcluded(id1));
    EXPECT_FALSE(engine.Edits().IsChannelIdExcluded(id0));

    COMPtr<IScene> scene = engine.Edits().NewScene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->GetChannelMap(), engine.Face().GetLightMap());
    // Set to a value that is not zero, so that the 0 expected below has to be written by the
    // scene.
    BYTE level = 0xEE;
    EXPECT_EQ(scene->GetLevelByIndex(0, &level), S_OK);
    EXPECT_EQ(level, 0) << "a new scene is empty";
}

TEST_F(PatchEditsTest, TheFixtureFactoriesMakeTheirEditsOnThisEngine)
{
    COMPtr<IFixture> a = MakePatchFixture(PlainDimmer(), 1, 90), b = MakePatchFixture(PlainDimmer(), 1, 91);
    InterfaceArray<IFixture> both;
    both.Add(a.get());
    both.Add(b.get());
    InterfaceArray<IFixtureComp> compartments;
    for (IFixtureComp *compartment : Compartments({a.get(), b.get()}))
        compartments.Add(compartment);

    COMPtr<IAction> add = engine.Edits().CreateAddFixturesAction(0, false, both);
    ASSERT_EQ(Do(add.get()), S_OK);
    COMPtr<BarePosition> bar(new BarePosition);
    // The reference is dropped when the function returns. The result serves for comparing
    // addresses and is not to be called through.
    auto positionOf = [](IFixture *fixture) {
        COMPtr<IPosition> position;
        fixture->GetPosition(position.put());
        return static_cast<IPosition *>(position.get());
    };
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
    // The name of a case is also the name expected of its action. Each case runs from two fixtures
    // on two channels with no position, and the checks after its undo confirm that state for the
    // next one.
    const Case cases[] = {
        {"Position Fixtures", [&] { return engine.Edits().CreatePositionFixturesAction(both, bar.get()); },
         [&] { return positionOf(a.get()) == bar.get() && positionOf(b.get()) == bar.get(); }},
        {"Delete Fixtures", [&] { return engine.Edits().CreateDelFixturesAction(both); },
         [&] { return FixtureList().empty(); }},
        {"Patch Fixtures", [&] { return engine.Edits().CreatePatchFixturesAction(compartments); },
         [&] { return channelCount() == 1; }},
        {"Re-order fixtures", [&] { return engine.Edits().CreateReorderFixturesAction({0}, 2); },
         [&] {
             return CompartmentList() == Compartments({b.get(), a.get()});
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
        Undo(action.get());
        EXPECT_EQ(CompartmentList(), Compartments({a.get(), b.get()})) << c.name << ": undone";
        EXPECT_EQ(channelCount(), 2u) << c.name << ": undone";
        EXPECT_EQ(positionOf(a.get()), nullptr) << c.name << ": undone";
    }

    // Shared, then un-patched through the engine's factory.
    COMPtr<IAction> share = engine.Edits().CreatePatchFixturesAction(compartments);
    ASSERT_EQ(Do(share.get()), S_OK);
    COMPtr<IAction> unpatch = engine.Edits().CreateUnPatchFixturesAction(compartments);
    ASSERT_EQ(Do(unpatch.get()), S_OK);
    // Un-patching gives one of the two compartments a channel of its own again, so the count goes
    // from 1 back to 2. The undos then run in reverse order, the un-patch first and the sharing
    // after it.
    EXPECT_EQ(channelCount(), 2u);
    Undo(unpatch.get());
    EXPECT_EQ(channelCount(), 1u);
    Undo(share.get());

    // A recorded submaster entry of the current page plays on its fader until undone.
    COMPtr<TestSubMasterPage> page(new TestSubMasterPage);
    engine.Pages().GetSubmasterPageContainer()->Append(static_cast<ISubMasterPage *>(page.get()));
    // The page has to be the current one before the record action is made, as the entry is
    // recorded on the current page and plays on that page's fader.
    ASSERT_TRUE(engine.Pages().LoadSubmasterPageByIndex(0));
    COMPtr<IScene> look = engine.Edits().NewScene();
    look->SetLevelByIndex(0, 255);
    COMPtr<ISceneCue> cue(new TestSceneCue(look.get()));
    constexpr DWORD kEntry = 12;
    // The fader is raised before anything is recorded on it, so the light depends on the entry
    // alone: dimmer 90, which is a's on channel 0, lights once the entry exists and goes dark when
    // the undo removes it.
    engine.Tree().Faders()[LightSourceTree::kFirstSubmasterFader + kEntry]->SetLevel(255);
    COMPtr<IAction> record = engine.Pages().CreateRecordSubMasterAction(kEntry, 0, cue.get());
    ASSERT_EQ(Do(record.get()), S_OK);
    engine.Pass().RunPass();
    EXPECT_NE(driver.Level(90), 0);
    Undo(record.get());
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(90), 0);
}

TEST(PatchEditsThreadTest, TheRunningPassNeverSeesAHalfChangedLayout)
{
    ASSERT_NE(TestFramework(), nullptr);
    // Every pass hands its universe over under the refresh lock: the check runs there.
    class CheckingDriver final : public MemoryDriver
    {
    public:
        // Takes a reference to the pointer and not the engine, because the driver is made before
        // the engine. The address filled in later is seen through the reference.
        explicit CheckingDriver(LightingEngine *&engine) : mEngine(engine) {}
        void Transmit() override
        {
            MemoryDriver::Transmit();
            if (!LayoutIsWhole(*mEngine))
                ++broken;
        }
        // Atomic because it is raised in Transmit, while passes run alongside the test, and read
        // by the test at the end.
        std::atomic<int> broken{0};

    private:
        LightingEngine *&mEngine;
    };
    LightingEngine *running = nullptr;
    CheckingDriver driver(running);
    LightingEngine engine;
    // Has to be set before the drivers are handed over. From then on a pass may call Transmit,
    // which follows this pointer.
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
    for (int round = 0; round < 40; ++round)
    {
        COMPtr<IFixture> added = DimmerFixture(3, 100);
        // Adds three compartments from channel 20 to the eight already standing, so positions 0 to
        // 10 exist and the reorder of 0 and 3 to 9 crosses from the old ones into the new. The
        // delete then takes one standing fixture, a different one each round in turn, together
        // with the added one.
        history->Execute(new AddFixturesAction(&engine.Edits(), 20, false, ArrayOf<IFixture>({added.get()})));
        history->Execute(new ReorderFixtures(&engine.Edits(), {0, 3}, 9));
        history->Execute(new DelFixturesAction(&engine.Edits(),
                                               ArrayOf<IFixture>({standing[round % 4].get(), added.get()})));
        for (int i = 0; i < 3; ++i)
            history->Undo();
        // After the three undos the next edit to redo is the add. Doing it and undoing it again
        // changes the layout twice more and leaves the four standing fixtures as the round found
        // them.
        history->Redo();
        history->Undo();
        // A pass sees each round's end at least.
        ASSERT_TRUE(engine.Pass().WaitForPass(5'000)) << "round " << round;
    }
    // Drops the remaining actions while the engine they refer to is still running, ahead of its
    // shutdown.
    history->Clear();
    // Without a single pass during the rounds, a count of zero broken layouts would prove nothing,
    // so the passes are checked first.
    EXPECT_GT(driver.transmits - passesBefore, 0);
    EXPECT_EQ(driver.broken.load(), 0) << "of " << driver.transmits << " passes";
    engine.Shutdown();
}

} // namespace
