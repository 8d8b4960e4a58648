// The engine: its pass from the mimic through the cross-patch and the fades to the drivers, the patch
// built from the channel map's lights, and its thread, paced by the clock and stopped by a join.

#include "kscore/engine/LightingEngine.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

namespace {

DWORD DimmerLight()
{
    static const DWORD type =
        RegisterPatchType("Engine dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Intensity at the start dimmer, a 16-bit pan on the next two.
DWORD PanLight()
{
    static const DWORD type = RegisterPatchType(
        "Engine pan", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}, {kAttributePan, kImpl16, {1, 2, 0, 0}}});
    return type;
}

class LightingEngineTest : public ModelTest
{
protected:
    // A light of the type at the dimmer, patched to a new channel at the index.
    void Light(DWORD type, DWORD dimmer, DWORD channel, BYTE scale = 255)
    {
        lights.emplace_back(new PatchedCompartment(type, dimmer, scale));
        ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), channel), kNoIndex);
    }
    void Drive(DMXDriver *driver, DWORD universe)
    {
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(driver, universe));
        engine.SetDrivers(std::move(drivers));
    }
    // The mimic sets the channel's intensity to the percentage.
    void MimicPercent(DWORD channel, DWORD percent)
    {
        engine.GetMimic().SelectChannel(channel);
        engine.GetMimic().SetToValue(percent, false);
    }

    FakeClock clock{5'000'000};
    // The engine's containers come from the framework.
    bool framework = TestFramework() != nullptr;
    // Before the engine, so that the engine lets go of it before it goes.
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    std::vector<COMPtr<PatchedCompartment>> lights;
};

TEST_F(LightingEngineTest, AMimicLevelOfHalfShowsAs128InTheDriversUniverseAfterOnePass)
{
    Light(DimmerLight(), 512 + 10, 0);
    engine.RebuildChannelLayout();
    Drive(&driver, 1);
    MimicPercent(0, 50);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(512 + 10), 128);
    EXPECT_EQ(driver.Level(10), 128);
    EXPECT_EQ(driver.transmits, 1);
    EXPECT_TRUE(engine.IsDimmerPatched(522));
}

TEST_F(LightingEngineTest, AWideAttributeDrivesConsecutiveDimmersAndOnlyTheIntensityIsScaled)
{
    Light(PanLight(), 100, 0, 128);
    engine.RebuildChannelLayout();
    const DWORD intensity = engine.Channels().AttributeIndex((0 << 16) | kAttributeIntensity);
    const DWORD pan = engine.Channels().AttributeIndex((0 << 16) | kAttributePan);
    ASSERT_NE(pan, kNoIndex);
    // Full intensity; pan 0x1234 (stored little-endian: 0x34 in the first slot, 0x12 in the second).
    engine.GetMimic().SetLevelsFromPairs({{intensity, 0xFFFFFFFF}, {pan, 0x1234u * 0x10001u}}, false);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(100), 128);
    EXPECT_EQ(engine.GetOutputLevel(101), 0x34);
    EXPECT_EQ(engine.GetOutputLevel(102), 0x12);
    EXPECT_EQ(engine.GetOutputLevel(103), 0);
}

TEST_F(LightingEngineTest, ExcludedChannelsAndUnpatchedLightsDriveNothing)
{
    Light(DimmerLight(), 20, 0);
    Light(DimmerLight(), kNoIndex, 1);
    Light(DimmerLight(), 21, 2);
    engine.RebuildChannelLayout();
    engine.SetChannelExcluded(2, true);
    for (DWORD c : {0u, 1u, 2u})
        engine.GetMimic().SetLevelsFromPairs({{engine.Channels().AttributeIndex(c << 16 | 1), 0xFFFFFFFF}},
                                             true);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(20), 255);
    EXPECT_EQ(engine.GetOutputLevel(21), 0);
    EXPECT_FALSE(engine.IsDimmerPatched(21));
    engine.SetChannelExcluded(2, false);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(21), 255);
}

TEST_F(LightingEngineTest, TheTreeRendersThroughTheMimicUntilItTakesOver)
{
    Light(DimmerLight(), 0, 0);
    engine.RebuildChannelLayout();
    COMPtr<Scene> look(CreateScene(&engine.Channels()));
    look->SetLevelByIndex(0, 60);
    engine.Root().AddChild(static_cast<ILightSource *>(look.get()), 255);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(0), 60);
    ASSERT_TRUE(engine.GetMimic().Take(0, kAttributeIntensity));
    look->SetLevelByIndex(0, 90);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(0), 60) << "a taken attribute keeps the mimic's value";
    engine.GetMimic().ReleaseAll();
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(0), 90);
    engine.GetMimic().SetFloor(0, 200);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(0), 200) << "the DMX-in floor lifts the intensity";
}

TEST_F(LightingEngineTest, ADimmerProfileShapesTheOutputAndRefusesDimmersPastTheEnd)
{
    Light(DimmerLight(), 30, 0);
    engine.RebuildChannelLayout();
    COMPtr<Profile> half(new Profile(50));
    EXPECT_EQ(engine.SetDimmerProfile(4096, half.get()), E_INVALIDARG);
    EXPECT_EQ(engine.SetDimmerProfile(30, half.get()), S_OK);
    MimicPercent(0, 100);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(30), 128);
}

TEST_F(LightingEngineTest, TimedFadesReachFullInOneSecondOfPassesAndMergeByHighestValue)
{
    Light(DimmerLight(), 40, 0);
    engine.RebuildChannelLayout();
    MimicPercent(0, 50);
    const TimedFadeList::Target targets[] = {{40, 255}, {41, 255}};
    ASSERT_EQ(engine.FadeChannels(targets, 2), S_OK);
    for (int pass = 0; pass < 40; ++pass)
    {
        clock.Advance(10'000);
        engine.RunPass();
    }
    EXPECT_EQ(engine.GetOutputLevel(40), 128) << "the mimic's 128 is higher than the fade's 102";
    EXPECT_EQ(engine.GetOutputLevel(41), 102);
    for (int pass = 0; pass < 60; ++pass)
    {
        clock.Advance(10'000);
        engine.RunPass();
    }
    EXPECT_EQ(engine.GetOutputLevel(40), 255);
    EXPECT_EQ(engine.GetOutputLevel(41), 255);
    EXPECT_EQ(engine.Fades().ActiveCount(), 0u);
}

TEST_F(LightingEngineTest, AChangeInTheCompartmentContainerRepatches)
{
    COMPtr<IContainer> compartments(engine.GetEngineContainer(LightingEngine::kCompartments));
    ASSERT_TRUE(compartments);
    Light(DimmerLight(), 50, 0);
    compartments->Append(static_cast<IFixtureComp *>(lights.back().get()));
    engine.RebuildChannelLayout();
    MimicPercent(0, 100);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(50), 255);
    lights.back()->SetDimmer(60);
    compartments->NotifyChanged(0, 0);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(50), 0);
    EXPECT_EQ(engine.GetOutputLevel(60), 255);
    engine.Shutdown();
    lights.back()->SetDimmer(70);
    compartments->NotifyReset();
    EXPECT_FALSE(engine.IsDimmerPatched(70)) << "a shut-down engine no longer listens";
}

TEST_F(LightingEngineTest, AFixturesLightIsPatchedAtItsDimmer)
{
    COMPtr<Fixture> fixture(new Fixture(TestType(PanLight()), nullptr, 1));
    COMPtr<IFixtureComp> light;
    ASSERT_EQ(fixture->GetCompartment(0, light.put()), S_OK);
    ASSERT_TRUE(light);
    ASSERT_EQ(light->SetDimmer(512 * 3 + 200), S_OK);
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.RebuildChannelLayout();
    const DWORD pan = engine.Channels().AttributeIndex((0 << 16) | kAttributePan);
    engine.GetMimic().SetLevelsFromPairs({{pan, 0xABCDu * 0x10001u}}, false);
    MimicPercent(0, 100);
    engine.RunPass();
    EXPECT_EQ(engine.GetOutputLevel(512 * 3 + 200), light->GetScaleLevel());
    EXPECT_EQ(engine.GetOutputLevel(512 * 3 + 201), 0xCD);
    EXPECT_EQ(engine.GetOutputLevel(512 * 3 + 202), 0xAB);
    engine.Channels().Unpatch(light.get(), true);
}

TEST_F(LightingEngineTest, EachEngineHasARefreshLockOfItsOwnName)
{
    LightingEngine second(clock, false);
    const std::string first = engine.RefreshMutexName();
    ASSERT_EQ(first.rfind("RefreshMutex", 0), 0u);
    const unsigned number = static_cast<unsigned>(std::stoul(first.substr(12)));
    EXPECT_GE(number, 2u);
    EXPECT_EQ(second.RefreshMutexName(), "RefreshMutex" + std::to_string(number + 1));
}

TEST(LightingEngineThreadTest, TheThreadOutputsEveryPassAndStopsByJoining)
{
    MemoryDriver driver;
    LightingEngine engine;
    ASSERT_TRUE(engine.IsThreadRunning());
    COMPtr<PatchedCompartment> light(new PatchedCompartment(DimmerLight(), 5, 255));
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.RebuildChannelLayout();
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.SetDrivers(std::move(drivers));
    engine.GetMimic().SelectChannel(0);
    engine.GetMimic().SetToValue(50, false);
    ASSERT_TRUE(engine.WaitForPass(5'000));
    EXPECT_EQ(driver.Level(5), 128);
    EXPECT_TRUE(engine.GetMimic().WaitForRefresh(5'000));

    engine.Shutdown();
    EXPECT_FALSE(engine.IsThreadRunning());
    const std::uint64_t passes = engine.PassCount();
    engine.Shutdown();
    EXPECT_EQ(engine.PassCount(), passes);
}

TEST(LightingEngineThreadTest, OnAFakeClockEachPassWaitsForItsTenMilliseconds)
{
    FakeClock clock(0);
    LightingEngine engine(clock, true);
    for (int step = 0; step < 5; ++step)
    {
        const std::uint64_t before = engine.PassCount();
        clock.Advance(LightingEngine::kPassPeriodMicros);
        ASSERT_TRUE(engine.WaitForPasses(before + 1, 5'000)) << "step " << step;
    }
    engine.Shutdown();
    EXPECT_FALSE(engine.IsThreadRunning());
}

} // namespace
