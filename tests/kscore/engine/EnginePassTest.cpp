// The pass and output stage: a pass from the mimic through the cross-patch and the timed fades to the
// drivers, the DMX input feeding the input faders, the playback clocks ticked by the clock, the refresh
// lock's name, and the engine thread, named, paced by the clock and stopped by a join.

#include "bench/AllocationCounter.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/StepSourceBase.h"
#include "kscore/model/Fixture.h"
#include "kscore/model/Profile.h"
#include "platform/FakeClock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/engine/BusyShow.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class EnginePassTest : public EngineShowTest
{
};

TEST_F(EnginePassTest, AMimicLevelOfHalfShowsAs128InTheDriversUniverseAfterOnePass)
{
    Light(DimmerLight(), 512 + 10, 0);
    engine.Edits().RebuildChannelLayout();
    Drive(&driver, 1);
    MimicPercent(0, 50);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(512 + 10), 128);
    EXPECT_EQ(driver.Level(10), 128);
    EXPECT_EQ(driver.transmits, 1);
    EXPECT_TRUE(engine.Edits().IsDimmerPatched(522));
}

TEST_F(EnginePassTest, AMimicFadeRunsOnTheEnginesClockPassByPass)
{
    Light(DimmerLight(), 40, 0);
    engine.Edits().RebuildChannelLayout();
    engine.Tree().GetMimic().SelectChannel(0);
    SceneDataPtr look(SceneData::Create(&engine.Channels()));
    look->Values()[engine.Channels().GetChannelEntries()[0].intensityOffset] = 255;
    engine.Tree().GetMimic().SetMimicValues(*look, 2000);
    // 10 ms passes of the fake clock: a quarter, half and all of the two seconds.
    const std::pair<int, BYTE> expected[] = {{0, 0}, {50, 63}, {100, 127}, {200, 255}};
    int passes = 0;
    for (const auto &[at, level] : expected)
    {
        for (; passes < at; ++passes)
        {
            engine.Pass().RunPass();
            clock.Advance(EnginePass::kPassPeriodMicros);
        }
        engine.Pass().RunPass();
        EXPECT_EQ(engine.Pass().GetOutputLevel(40), level) << "after " << at << " passes";
    }
    EXPECT_FALSE(engine.Tree().GetMimic().IsFading(0, kAttributeIntensity));
}

TEST_F(EnginePassTest, TheTreeRendersThroughTheMimicUntilItTakesOver)
{
    Light(DimmerLight(), 0, 0);
    engine.Edits().RebuildChannelLayout();
    COMPtr<Scene> look(CreateScene(&engine.Channels()));
    look->SetLevelByIndex(0, 60);
    engine.Tree().Root().AddChild(static_cast<ILightSource *>(look.get()), 255);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(0), 60);
    ASSERT_TRUE(engine.Tree().GetMimic().Take(0, kAttributeIntensity));
    look->SetLevelByIndex(0, 90);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(0), 60) << "a taken attribute keeps the mimic's value";
    engine.Tree().GetMimic().ReleaseAll();
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(0), 90);
    engine.Tree().GetMimic().SetFloor(0, 200);
    engine.Pass().RunPass();
    EXPECT_EQ(engine.Pass().GetOutputLevel(0), 200) << "the DMX-in floor lifts the intensity";
}

TEST_F(EnginePassTest, TimedFadesReachFullInOneSecondOfPassesAndMergeByHighestValue)
{
    Light(DimmerLight(), 40, 0);
    engine.Edits().RebuildChannelLayout();
    MimicPercent(0, 50);
    const TimedFadeList::Target targets[] = {{40, 255}, {41, 255}};
    ASSERT_EQ(engine.Pass().Fades().Add(targets, 2), S_OK);
    for (int pass = 0; pass < 40; ++pass)
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
    }
    EXPECT_EQ(engine.Pass().GetOutputLevel(40), 128) << "the mimic's 128 is higher than the fade's 102";
    EXPECT_EQ(engine.Pass().GetOutputLevel(41), 102);
    for (int pass = 0; pass < 60; ++pass)
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
    }
    EXPECT_EQ(engine.Pass().GetOutputLevel(40), 255);
    EXPECT_EQ(engine.Pass().GetOutputLevel(41), 255);
    EXPECT_EQ(engine.Pass().Fades().ActiveCount(), 0u);
}

TEST_F(EnginePassTest, AnInputFaderDrivesItsSubmasterThroughThePass)
{
    Light(DimmerLight(), 10, 0);
    engine.Edits().RebuildChannelLayout();
    Drive(&driver, 0);
    COMPtr<Scene> look(CreateScene(engine.Edits().GetChannelMap()));
    look->SetLevelByIndex(0, 255);
    // Submaster 3 is driven by input fader 5, which the default DMX-in run feeds from channel 5.
    COMPtr<TestSceneCue> cue(new TestSceneCue(look.get()));
    engine.Tree().GetSubmaster(3)->SetScene(cue.get());
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 0) << "a submaster at 0 adds nothing";

    // With DMX-in off, nothing is fed, whatever the interface delivers.
    engine.Face().SetDMXInEnabled(0);
    engine.Tree().Faders()[5]->SetLevel(128);
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 128) << "set by hand";

    engine.Face().SetDMXInEnabled(1);
    driver.input.assign(512, 0);
    driver.input[5] = 255;
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 255) << "fed from the DMX input";
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(5), 255);
    std::vector<BYTE> submasters(40, 0xEE), input(600, 0xEE);
    ASSERT_EQ(engine.Face().GetSubmasterFaderLevels(submasters.data(), 40), 32u) << "the 32 submasters";
    EXPECT_EQ(submasters[3], 255);
    EXPECT_EQ(submasters[32], 0xEE) << "nothing past them";
    ASSERT_EQ(engine.Face().GetDMXInLevels(input.data(), 600), 512u);
    EXPECT_EQ(input[5], 255);
    EXPECT_EQ(input[512], 0xEE);
    ASSERT_EQ(engine.Face().GetDMXInLevels(input.data(), 3), 3u) << "a shorter buffer";

    engine.Face().SetDMXInEnabled(0);
    EXPECT_EQ(engine.Face().IsDMXInEnabled(), 0);
    driver.input[5] = 64;
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 255) << "with DMX-in off the faders keep their levels";
    engine.Face().GetDMXInLevels(input.data(), 512);
    EXPECT_EQ(input[5], 255) << "and the frame is not read";

    DMXInputRouting copy;
    copy.runEnabled = copy.pairEnabled = false;
    copy.copyEnabled = true;
    engine.Pass().SetDMXInSettings(copy);
    engine.Tree().Faders()[5]->SetLevel(0);
    driver.input[0] = 100;
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(10), 100) << "the copy lifts channel 0's floor";
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(5), 0) << "the run is off";
}

// Levels set by hand on the scene fader's manual faders (input faders 0 and 1) and submasters 1 to 8
// (input faders 2 to 9), each one of its own.
BYTE HandLevel(DWORD fader)
{
    return static_cast<BYTE>(100 + 10 * fader);
}

void SetByHand(LightingEngine &engine)
{
    for (DWORD fader = 0; fader < 10; ++fader)
        engine.Tree().Faders()[fader]->SetLevel(HandLevel(fader));
}

// The faders 0 to 9 that do not hold their hand level, as "fader: level".
std::string MovedFromHand(LightingEngine &engine)
{
    std::string moved;
    for (DWORD fader = 0; fader < 10; ++fader)
        if (engine.Tree().GetInputFaderLevel(fader) != HandLevel(fader))
            moved +=
                std::to_string(fader) + ": " + std::to_string(engine.Tree().GetInputFaderLevel(fader)) + " ";
    return moved;
}

void RunPasses(LightingEngine &engine, FakeClock &clock, int passes)
{
    for (int pass = 0; pass < passes; ++pass)
    {
        clock.Advance(EnginePass::kPassPeriodMicros);
        engine.Pass().RunPass();
    }
}

TEST_F(EnginePassTest, WithoutADeliveredInputFrameTheDefaultRoutingLeavesTheFadersAsTheUserSetsThem)
{
    // Submaster 1 (input fader 2) holds a look of the dimmer at full; its fader brings it to the stage.
    Light(DimmerLight(), 10, 0);
    engine.Edits().RebuildChannelLayout();
    COMPtr<Scene> look(CreateScene(engine.Edits().GetChannelMap()));
    look->SetLevelByIndex(0, 255);
    COMPtr<TestSceneCue> cue(new TestSceneCue(look.get()));
    engine.Tree().GetSubmaster(0)->SetScene(cue.get());
    // An output-only interface, and one whose input has delivered nothing yet: both answer no frame.
    MemoryDriver outputOnly;
    struct Case
    {
        const char *name;
        DMXDriver *driver;
    };
    const Case cases[] = {{"no driver", nullptr}, {"a driver without input", &outputOnly}};
    for (const Case &c : cases)
    {
        DriverList drivers;
        if (c.driver)
            drivers.push_back(MakeDriverEntry(c.driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
        ASSERT_TRUE(engine.Pass().IsDMXInEnabled()) << c.name;
        SetByHand(engine);
        RunPasses(engine, clock, 200);
        EXPECT_EQ(MovedFromHand(engine), "") << c.name << ": the routing pinned them";
        // Submaster 1 at 120 of 255: 47 % of the dimmer.
        EXPECT_EQ(engine.Pass().GetOutputLevel(10), 120) << c.name;
        if (c.driver)
        {
            EXPECT_EQ(outputOnly.Level(10), 120) << c.name << ": on the wire";
        }
    }
    // The engine outlives this test's driver: it lets it go first.
    engine.Pass().SetDrivers({});
}

TEST_F(EnginePassTest, OnceTheInterfaceDeliversAFrameTheRoutingFeedsTheFadersOnEveryPass)
{
    Drive(&driver, 0);
    SetByHand(engine);
    RunPasses(engine, clock, 20);
    ASSERT_EQ(MovedFromHand(engine), "") << "no frame yet";

    // Channel c of the frame holds 3 c + 1: the pair takes channels 0 and 1, the run 2 to 9.
    driver.input.resize(DMXInputRouting::kInputChannels);
    for (DWORD c = 0; c < DMXInputRouting::kInputChannels; ++c)
        driver.input[c] = static_cast<BYTE>(3 * c + 1);
    for (int pass = 0; pass < 50; ++pass)
    {
        SetByHand(engine);
        RunPasses(engine, clock, 1);
        for (DWORD fader = 0; fader < 10; ++fader)
            ASSERT_EQ(engine.Tree().GetInputFaderLevel(fader), 3 * fader + 1)
                << "fader " << fader << ", pass " << pass;
    }

    // The frame stays delivered while the same interface keeps it, also after the routing is handed over
    // again; a driver list without input forgets it, and a new show's routing of a driver that stopped
    // delivering feeds nothing.
    engine.Pass().SetDMXInSettings(DMXInputRouting{});
    SetByHand(engine);
    RunPasses(engine, clock, 1);
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(2), 7) << "the same interface, its frame again";

    MemoryDriver outputOnly;
    Drive(&outputOnly, 0);
    SetByHand(engine);
    RunPasses(engine, clock, 100);
    EXPECT_EQ(MovedFromHand(engine), "") << "the driver list was replaced";

    Drive(&driver, 0);
    RunPasses(engine, clock, 1);
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(2), 7) << "back on the interface with input";
    driver.input.clear();
    engine.Pass().SetDMXInSettings(DMXInputRouting{});
    SetByHand(engine);
    RunPasses(engine, clock, 100);
    EXPECT_EQ(MovedFromHand(engine), "") << "the routing was replaced and no frame came since";
}

TEST_F(EnginePassTest, EachShowsEngineFeedsFromItsOwnInputOnly)
{
    driver.input.assign(DMXInputRouting::kInputChannels, 33);
    Drive(&driver, 0);
    LightingEngine second(clock, false);
    MemoryDriver outputOnly;
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&outputOnly, 1));
    second.Pass().SetDrivers(std::move(drivers));
    SetByHand(engine);
    SetByHand(second);
    for (int pass = 0; pass < 100; ++pass)
    {
        clock.Advance(EnginePass::kPassPeriodMicros);
        engine.Pass().RunPass();
        second.Pass().RunPass();
    }
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(0), 33);
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(9), 33);
    EXPECT_EQ(MovedFromHand(second), "") << "the other show has no input";
    second.Shutdown();
}

// Frame n of an interface: channel c holds byte c % 4 of n, so a frame mixed from two frames shows.
std::array<BYTE, kDMXUniverseSize> NumberedFrame(std::uint32_t n)
{
    std::array<BYTE, kDMXUniverseSize> frame;
    for (std::size_t c = 0; c < frame.size(); ++c)
        frame[c] = static_cast<BYTE>(n >> (8 * (c % 4)));
    return frame;
}

// The number of the frame, -1 when its channels are not one numbered frame.
long long FrameNumber(const std::array<BYTE, kDMXUniverseSize> &frame)
{
    const std::uint32_t n = frame[0] | frame[1] << 8 | frame[2] << 16 | std::uint32_t(frame[3]) << 24;
    return frame == NumberedFrame(n) ? n : -1;
}

TEST_F(EnginePassTest, TwoShowsReadingOneInputInterfaceAreEachFedWholeFrames)
{
    // Two shows whose interface lists put the same input interface first share its driver (the pool gives
    // both the one driver): each show's engine thread reads its frame on every pass while the interface's
    // thread delivers new ones as fast as it can.
    InputFrameDriver shared;
    LightingEngine second(clock, false);
    LightingEngine *engines[] = {&engine, &second};
    for (LightingEngine *show : engines)
    {
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&shared, 0));
        show->Pass().SetDrivers(std::move(drivers));
    }
    struct Seen
    {
        int passes = 0;
        int fed = 0;
        int torn = 0;
        int backwards = 0;
        int fadersApart = 0;
        long long last = 0;
        long allocations = 0;
    };
    constexpr int kPasses = 5000;
    std::atomic<int> running{2};
    std::array<Seen, 2> seen;
    std::vector<std::thread> engineThreads;
    for (std::size_t e = 0; e < 2; ++e)
        engineThreads.emplace_back([&, e] {
            // The engine thread's pass; after each, the frame the pass read (the engine's DMX-in block, as
            // the pass published it) and the faders it fed from that frame.
            LightingEngine &show = *engines[e];
            Seen &s = seen[e];
            std::array<BYTE, kDMXUniverseSize> block{};
            const long before = ThreadAllocationCount();
            for (; s.passes < kPasses; ++s.passes)
            {
                show.Pass().RunPass();
                show.Pass().CopyDMXInLevels(block.data(), kDMXUniverseSize);
                const long long n = FrameNumber(block);
                if (n == 0)
                    continue; // nothing delivered yet
                ++s.fed;
                if (n < 0)
                {
                    ++s.torn;
                    continue;
                }
                if (n < s.last)
                    ++s.backwards;
                s.last = n;
                // The pair feeds faders 0 and 1 from channels 0 and 1, the run faders 2 to 9 from 2 to 9.
                for (DWORD fader = 0; fader < 10; ++fader)
                    if (show.Tree().GetInputFaderLevel(fader) != block[fader])
                    {
                        ++s.fadersApart;
                        break;
                    }
            }
            s.allocations = ThreadAllocationCount() - before;
            --running;
        });
    std::uint32_t delivered = 0;
    while (running > 0)
        shared.Deliver(NumberedFrame(++delivered).data());
    for (std::thread &thread : engineThreads)
        thread.join();
    for (std::size_t e = 0; e < 2; ++e)
    {
        const Seen &s = seen[e];
        const std::string show = "show " + std::to_string(e + 1);
        EXPECT_GT(s.fed, kPasses / 2) << show << ": fed on most passes (" << delivered << " frames)";
        EXPECT_EQ(s.torn, 0) << show << ": frames fed mixed from two, of " << s.fed;
        EXPECT_EQ(s.backwards, 0) << show;
        EXPECT_EQ(s.fadersApart, 0) << show << ": faders not fed from the frame read";
        EXPECT_EQ(s.allocations, 0) << show << ": the engine thread allocated";
    }
    // With the interface quiet, the next pass of each show reads its last frame.
    for (LightingEngine *show : engines)
    {
        show->Pass().RunPass();
        std::array<BYTE, kDMXUniverseSize> block{};
        show->Pass().CopyDMXInLevels(block.data(), kDMXUniverseSize);
        EXPECT_EQ(FrameNumber(block), delivered);
        EXPECT_EQ(show->Tree().GetInputFaderLevel(9), NumberedFrame(delivered)[9]);
    }
    second.Pass().SetDrivers({});
    engine.Pass().SetDrivers({});
    second.Shutdown();
}

TEST_F(EnginePassTest, EachEngineHasARefreshLockOfItsOwnName)
{
    LightingEngine second(clock, false);
    const std::string first = engine.Pass().RefreshMutexName();
    ASSERT_EQ(first.rfind("RefreshMutex", 0), 0u);
    const unsigned number = static_cast<unsigned>(std::stoul(first.substr(12)));
    EXPECT_GE(number, 2u);
    EXPECT_EQ(second.Pass().RefreshMutexName(), "RefreshMutex" + std::to_string(number + 1));
}

TEST(EnginePassClockTest, EachPassTicksTheMapsFadePoolAndSchedulerByTheClock)
{
    FakeClock clock(1'000'000);
    LightingEngine engine(clock, false);
    IAutoFadeAllocator *pool = engine.Channels().GetAutoFadeAllocator();
    ISchedular *scheduler = engine.Channels().GetSchedular();
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(scheduler, nullptr);

    COMPtr<CountingObserver> owner(new CountingObserver);
    AutoFadeHandle fade;
    ASSERT_TRUE(fade.Allocate(pool, owner.get()));
    fade.Setup(0, 255, 0, 1000);
    fade.Go();
    COMPtr<CountingAction> action(new CountingAction);
    ASSERT_EQ(scheduler->Schedule(action.get(), 50), S_OK);

    int arrivedOn = 0;
    int ranOn = 0;
    for (int pass = 1; pass <= 120; ++pass)
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
        if (!arrivedOn && fade.GetState() == AutoFadeSlot::kArrived)
            arrivedOn = pass;
        if (!ranOn && action->runs)
            ranOn = pass;
    }
    EXPECT_EQ(arrivedOn, 100);
    // Due at 50 ms, found due at 60 ms.
    EXPECT_EQ(ranOn, 6);
    EXPECT_EQ(action->runs, 1);
    fade.Free(pool);
}

TEST(EnginePassThreadTest, TheThreadOutputsEveryPassAndStopsByJoining)
{
    MemoryDriver driver;
    LightingEngine engine;
    ASSERT_TRUE(engine.Pass().IsThreadRunning());
    COMPtr<PatchedCompartment> light(new PatchedCompartment(DimmerLight(), 5, 255));
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.Pass().SetDrivers(std::move(drivers));
    engine.Tree().GetMimic().SelectChannel(0);
    engine.Tree().GetMimic().SetToValue(50, false);
    ASSERT_TRUE(engine.Pass().WaitForPass(5'000));
    EXPECT_EQ(driver.Level(5), 128);
    EXPECT_TRUE(engine.Tree().GetMimic().WaitForRefresh(5'000));

    engine.Shutdown();
    EXPECT_FALSE(engine.Pass().IsThreadRunning());
    const std::uint64_t passes = engine.Pass().PassCount();
    engine.Shutdown();
    EXPECT_EQ(engine.Pass().PassCount(), passes);
}

TEST(EnginePassThreadTest, TheEngineThreadCarriesItsName)
{
    const std::set<DWORD> before = ThreadIdsNamed("Engine pass");
    LightingEngine engine;
    ASSERT_TRUE(engine.Pass().WaitForPass(5'000)) << "the thread names itself before its first pass";
    EXPECT_TRUE(NewThreadNamed("Engine pass", before));
    engine.Shutdown();
}

TEST(EnginePassThreadTest, FadersMovedByHandMeetTheDMXInputOfTheRunningPass)
{
    MemoryDriver driver;
    // The frame is fixed before the engine reads it: channel 5 feeds input fader 5 (submaster 3).
    driver.input.assign(512, 0);
    driver.input[5] = 255;
    LightingEngine engine;
    COMPtr<PatchedCompartment> light(new PatchedCompartment(DimmerLight(), 7, 255));
    ASSERT_NE(engine.Channels().PatchToNewChannel(light.get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    COMPtr<Scene> look(CreateScene(engine.Edits().GetChannelMap()));
    look->SetLevelByIndex(0, 255);
    COMPtr<TestSceneCue> cue(new TestSceneCue(look.get()));
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.Pass().SetDrivers(std::move(drivers));

    DMXInputRouting routing;
    for (int round = 0; round < 50; ++round)
    {
        // The GUI thread moves faders, swaps the submaster's look and changes the routing while passes run.
        engine.Tree().Faders()[5 + round % 3]->SetLevel(static_cast<BYTE>(round));
        engine.Tree().GetSubmaster(3)->SetScene(round % 2 ? nullptr : cue.get());
        routing.runEnabled = round % 4 != 3;
        engine.Pass().SetDMXInSettings(routing);
    }
    engine.Tree().GetSubmaster(3)->SetScene(cue.get());
    routing.runEnabled = true;
    engine.Pass().SetDMXInSettings(routing);
    ASSERT_TRUE(engine.Pass().WaitForPass(5'000));
    ASSERT_TRUE(engine.Pass().WaitForPass(5'000));
    EXPECT_EQ(engine.Tree().GetInputFaderLevel(5), 255) << "the DMX input sets the fader at every pass";
    EXPECT_EQ(driver.Level(7), 255);
    engine.Shutdown();
}

TEST(EnginePassThreadTest, OnAFakeClockEachPassWaitsForItsTenMilliseconds)
{
    FakeClock clock(0);
    LightingEngine engine(clock, true);
    for (int step = 0; step < 5; ++step)
    {
        const std::uint64_t before = engine.Pass().PassCount();
        clock.Advance(EnginePass::kPassPeriodMicros);
        ASSERT_TRUE(engine.Pass().WaitForPasses(before + 1, 5'000)) << "step " << step;
    }
    engine.Shutdown();
    EXPECT_FALSE(engine.Pass().IsThreadRunning());
}

// The engine thread never allocates in its pass: a thousand passes of the busy show on a thread of their
// own, with a tenth of the light sources changing before each and the fades running, allocate nothing,
// also while DMX input frames move the hand faders and every submaster (whose watch timers the pass asks
// the GUI thread to start and stop) and while every Art-Net send fails.
TEST(EnginePassAllocations, AThousandPassesOfABusyShowAllocateNothing)
{
    struct Case
    {
        const char *name;
        busyshow::Outputs outputs;
        bool input;
    };
    const Case cases[] = {
        {"DMX input moving every fader", busyshow::kMemoryOutputs, true},
        {"Art-Net sent", busyshow::kArtNetSent, false},
        {"Art-Net failing", busyshow::kArtNetFailing, false},
    };
    for (const Case &c : cases)
    {
        FakeClock clock(1'000'000);
        busyshow::BusyShow show(clock, false, c.outputs, c.input);
        long allocations = 0;
        std::thread engineThread([&] {
            for (int pass = 0; pass < 1000; ++pass)
            {
                if (pass % busyshow::kPassesPerFadeTurn == 0)
                    show.TurnFades((pass / busyshow::kPassesPerFadeTurn) % 2 ? 0 : 255);
                for (DWORD s = 0; s < busyshow::kSources / 10; ++s)
                    show.sources[(static_cast<DWORD>(pass) + s) % busyshow::kSources]->Invalidate();
                show.MoveInput(pass);
                clock.Advance(busyshow::kPassMicros);
                const long before = ThreadAllocationCount();
                show.engine.Pass().RunPass();
                allocations += ThreadAllocationCount() - before;
            }
        });
        engineThread.join();
        EXPECT_EQ(allocations, 0) << c.name;
        RunGuiThreadWork();
    }
}

} // namespace
