// Recording from the live stage: each channel's record-enable flag, recorded scenes that leave out the
// channels whose recording is off, and a mover's pan and tilt stored into a location, normalised.

#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/StepSourceBase.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/Location.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Any width other than 8 selects the 16-bit type. The types are function statics, so each is
// registered once, on the first call, whichever width that call asks for. In the 16-bit type pan
// takes bytes 1 and 2 and tilt 3 and 4, where the 8-bit type has one byte for each.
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

// A type with a pan but no tilt, for the case where a channel has only half of what a position
// needs.
DWORD PanOnly()
{
    static const DWORD type =
        RegisterPatchType("Channels pan only", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                {kAttributePan, kImpl8, {1, 0, 0, 0}}});
    return type;
}

class SceneRecorderTest : public FixtureShowTest
{
};

class SceneRecorderFlagTest : public EngineShowTest
{
};

TEST_F(SceneRecorderTest, RecordPositionStoresNormalisedPanAndTiltOrChangesNothing)
{
    COMPtr<IFixture> eight = MakePatchFixture(Mover(8), 1, 10);
    COMPtr<IFixture> sixteen = MakePatchFixture(Mover(16), 1, 20);
    COMPtr<IFixture> panOnly = MakePatchFixture(PanOnly(), 1, 30);
    COMPtr<IFixture> dimmer = MakePatchFixture(PlainDimmer(), 1, 40);
    // From channel 20 on: the stable ids, which the location keys by, differ from the channel indices.
    AddToShow({eight.get(), sixteen.get(), panOnly.get(), dimmer.get()}, 20);
    // RecordPosition takes a channel index, while a location's positions are keyed by the stable
    // channel id. These two helpers keep the two numbers apart for a fixture's first compartment.
    auto channelOf = [&](IFixture *fixture) {
        return engine.Channels().GetCompartmentChannelId(CompartmentsOf(fixture)[0].get());
    };
    auto indexOf = [&](IFixture *fixture) { return engine.Channels().ChannelIdToIndex(channelOf(fixture)); };
    // If id and index were equal here, the checks below could not tell which of the two the
    // location is keyed by.
    ASSERT_NE(channelOf(eight.get()), indexOf(eight.get()));

    // Only "Centre" is ever named in a successful recording. "Other" has to stay empty throughout,
    // which shows that the name picks a single location.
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
    // A raw value is normalised by repeating its bytes until four are filled: 8-bit 0x12 becomes
    // 0x12121212, and 16-bit 0x1234 becomes 0x12341234. The rows run in order on the same
    // locations, so the third overwrites the entry made by the first, and the S_FALSE rows must
    // leave the entries of all earlier rows standing.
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
    // Grows with each successful row and is not cleared between rows, so every comparison also
    // covers what earlier rows stored.
    std::map<DWORD, Location::PanTilt> expected;
    for (const Case &c : cases)
    {
        const DWORD channel = indexOf(c.fixture);
        // The dimmer has neither attribute and the pan-only fixture no tilt, so a raw value is set
        // only where the channel has the attribute.
        if (engine.Tree().GetMimic().HasAttribute(channel, kAttributePan))
            SetRaw(channel, kAttributePan, c.panRaw);
        if (engine.Tree().GetMimic().HasAttribute(channel, kAttributeTilt))
            SetRaw(channel, kAttributeTilt, c.tiltRaw);
        // The pass comes after the raw values are set and before the recording, so that the
        // position is taken from a stage that has them.
        engine.Pass().RunPass();
        EXPECT_EQ(face.RecordPosition(channel, c.location), c.result) << c.name;
        // The call was given the index, but the entry is expected under the stable id.
        if (c.result == S_OK)
            expected[channelOf(c.fixture)] = c.stored;
        // Comparing the whole map catches a stray entry or a changed neighbour as well as a wrong
        // value.
        EXPECT_EQ(centre->Positions(), expected) << c.name;
        EXPECT_TRUE(other->Positions().empty()) << c.name;
    }

    // A channel the map does not allocate.
    const DWORD free = engine.Channels().NextFreeChannel(0);
    EXPECT_EQ(face.RecordPosition(free, "Centre"), S_FALSE);
    EXPECT_EQ(centre->Positions(), expected);
}

TEST_F(SceneRecorderTest, ARecordedSceneLeavesOutChannelsWhoseRecordingIsOff)
{
    COMPtr<IFixture> lights = MakePatchFixture(PlainDimmer(), 4, 50);
    AddToShow({lights.get()});
    // Channels 0 to 2 from the mimic; channel 3 only from a submaster's look at full (a submaster past the
    // faders the DMX input may set).
    constexpr DWORD kSubmaster = 12;
    const BYTE mimicLevels[] = {100, 150, 200};
    for (DWORD c = 0; c < 3; ++c)
        SetRaw(c, kAttributeIntensity, mimicLevels[c]);
    // The look lights channel 3 alone, and the mimic leaves that channel unset, so a level
    // recorded there can only have come through the submaster.
    COMPtr<IScene> look = engine.Edits().NewScene();
    look->SetLevelByIndex(3, 255);
    COMPtr<TestSceneCue> cue(new TestSceneCue(look.get()));
    engine.Tree().GetSubmaster(kSubmaster)->SetScene(cue.get());
    // The fader is found by offset from the first submaster fader. Scene and fader both have to be
    // set before the pass for the look to reach the output.
    engine.Tree().Faders()[LightSourceTree::kFirstSubmasterFader + kSubmaster]->SetLevel(255);
    engine.Pass().RunPass();
    // Four dimmers are patched from 50, so channel 3 is at 50 + 3 = 53. Checking the driver first
    // separates a look that never reached the stage from a recorder that missed it.
    ASSERT_NE(driver.Level(53), 0) << "the submaster lights channel 3";

    IKSLightEngine &face = engine.Face();
    // Recording is on by default. Below, channel 1 is switched off, channel 2 is switched on
    // explicitly and channel 0 is left alone; the last two must record alike.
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
    // Options 1 and 3 share the lowest bit and give the same levels. Without that bit the call
    // still succeeds and hands back a scene, but a blank one.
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
            // A marker that no expected row contains: if the call left the level unwritten, the
            // comparison would fail instead of passing on a leftover zero.
            BYTE level = 0xEE;
            recorded->GetLevelByIndex(ch, &level);
            levels.push_back(level);
        }
        EXPECT_EQ(levels, c.levels) << c.name;
    }

    // Turned on again, the channel is recorded again.
    face.SetRecordEnabled(1, 1);
    // The flag is set through the engine's face and the scene made by the recorder itself, so both
    // must work on the same flags. Channel 1 returns with its 150 without being set again:
    // switching recording off left the stage level alone.
    COMPtr<IScene> again = engine.Recorder().RecordScene(1);
    BYTE level = 0;
    again->GetLevelByIndex(1, &level);
    EXPECT_EQ(level, 150);
    // The submaster is emptied while the cue and its look are still held by the test.
    engine.Tree().GetSubmaster(kSubmaster)->SetScene(nullptr);
}

TEST_F(SceneRecorderFlagTest, ChannelsKeepTheirRecordEnableFlag)
{
    Light(DimmerLight(), 30, 0);
    Light(DimmerLight(), 31, 4);
    // The layout is rebuilt once both lights are in, so channels 0 and 4 exist before a flag is
    // read, with channel 2 a gap between them.
    engine.Edits().RebuildChannelLayout();
    struct Case
    {
        const char *name;
        DWORD channel;
        int set; // -1: left as it is
        BYTE expected;
    };
    // The rows build on each other: channel 0 is still off when channel 4 is read, and is switched
    // on again after it. An allocated channel that was never set reads 1, while the gap and the
    // channel past the end read 0; for channel 600 that holds even after a 1 was set.
    const Case cases[] = {
        {"never set", 0, -1, 1},
        {"switched off", 0, 0, 0},
        {"another channel keeps its own", 4, -1, 1},
        {"switched on", 0, 1, 1},
        {"a channel not allocated", 2, 0, 0},
        {"past the channels", 600, 1, 0},
    };
    for (const Case &c : cases)
    {
        // The test for -1 has to come before the cast, which would turn it into 255 and set the
        // flag.
        if (c.set >= 0)
            engine.Recorder().SetRecordEnabled(c.channel, static_cast<BYTE>(c.set));
        EXPECT_EQ(engine.Recorder().IsRecordEnabled(c.channel), c.expected) << c.name;
    }
}

} // namespace
