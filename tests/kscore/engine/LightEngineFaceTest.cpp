// The engine's command face (IKSLightEngine): what it answers from the engine's parts, and timed channel
// fades started through it reaching the output and the fade levels.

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

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

class LightEngineFaceTest : public FixtureShowTest
{
};

class LightEngineFaceShowTest : public EngineShowTest
{
};

TEST_F(LightEngineFaceShowTest, TheFaceAnswersFromTheEnginesParts)
{
    IKSLightEngine &face = engine.Face();
    EXPECT_EQ(face.GetBufferSizes(), (std::pair<DWORD, DWORD>{512, 4096}));
    EXPECT_EQ(face.GetDimmerCount(), 4096u);
    EXPECT_EQ(face.GetRootLightSource(), static_cast<ILightSource *>(&engine.Tree().Root()));
    EXPECT_EQ(face.GetChannelMap(), static_cast<IChannelMap *>(&engine.Channels()));
    EXPECT_EQ(face.GetChannelMap(), face.GetLightMap());
    EXPECT_EQ(face.GetSubPages()->GetId(), EnginePages::kSubPagesAdjusterId);
    EXPECT_EQ(face.GetCurrentSubmasterPageIndex(), -1);
    EXPECT_EQ(face.GetButtonPages(), engine.Pages().Buttons().Chooser());
    EXPECT_EQ(face.GetCommandHistory(), engine.Containers().Get(EngineContainers::kCommandHistory));
}

TEST_F(LightEngineFaceTest, ChannelFadesStartedThroughTheFaceReachTheOutputAndTheFadeLevels)
{
    IKSLightEngine &face = engine.Face();
    const TimedFadeList::Target outside[] = {{40, 255}, {4096, 255}};
    EXPECT_EQ(face.StartChannelFades(outside, 2), E_INVALIDARG);
    const TimedFadeList::Target targets[] = {{40, 255}, {4095, 128}};
    ASSERT_EQ(face.StartChannelFades(targets, 2), S_OK);

    std::vector<BYTE> fades(4096), output(4096), going(4096);
    // Where the fades go shows before the first pass has moved them.
    ASSERT_EQ(face.GetFadeTargets(going.data(), 4096), 4096u);
    EXPECT_EQ(going[40], 255);
    EXPECT_EQ(going[4095], 128);
    EXPECT_EQ(going[41], 0);
    // A fade moves 255 levels a second; each pass is 10 ms after the last.
    // Passes where the level lies well clear of a rounding boundary.
    const int checks[] = {1, 20, 49, 51, 99, 100, 120};
    int passes = 0;
    for (int at : checks)
    {
        for (; passes < at; ++passes)
        {
            clock.Advance(10'000);
            engine.Pass().RunPass();
        }
        const double moved = 255.0 * passes / 100.0;
        const BYTE up = static_cast<BYTE>(std::min(255.0, std::round(moved)));
        const BYTE half = static_cast<BYTE>(std::min(128.0, std::round(moved)));
        ASSERT_EQ(face.GetFadeLevels(fades.data(), 4096), 4096u);
        ASSERT_EQ(face.GetOutputLevels(output.data(), 4096), 4096u);
        EXPECT_EQ(fades[40], up) << "pass " << passes;
        EXPECT_EQ(fades[4095], half) << "pass " << passes;
        EXPECT_EQ(output[40], up) << "pass " << passes;
        EXPECT_EQ(driver.Level(40), up) << "pass " << passes;
        EXPECT_EQ(output[4095], half) << "pass " << passes;
        EXPECT_EQ(fades[41], 0) << "pass " << passes;
    }
}

} // namespace

namespace {

// The windows' reads of the level blocks while the engine thread writes them, on the real clock: a light on
// dimmer 10 held at full by the mimic, a fade starting on dimmer 40, and a DMX-in frame whose channel 5
// drives input fader 5, submaster 3's. Built as the other tests are, and the one to run under
// ThreadSanitizer (KESTRANE_TSAN), where a read of a block the pass is writing is a reported race.
class LiveLevelsTest : public ModelTest
{
protected:
    void TearDown() override { engine.Shutdown(); }

    bool framework = TestFramework() != nullptr;
    MemoryDriver driver;
    LightingEngine engine{MonotonicClock::Instance(), false};
    std::vector<COMPtr<PatchedCompartment>> lights;
};

TEST_F(LiveLevelsTest, WindowsReadTheOutputTheDMXInputAndTheSubmasterLevelsWhileTheEngineThreadRuns)
{
    lights.emplace_back(new PatchedCompartment(DimmerLight(), 10));
    ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), 0), kNoIndex);
    engine.Edits().RebuildChannelLayout();
    driver.input.assign(512, 0);
    driver.input[5] = 200;
    DriverList drivers;
    drivers.push_back(MakeDriverEntry(&driver, 0));
    engine.Pass().SetDrivers(std::move(drivers));
    engine.Face().SetDMXInEnabled(1);
    engine.Tree().GetMimic().SelectChannel(0);
    engine.Tree().GetMimic().SetToValue(100, false);
    const TimedFadeList::Target fade{40, 255};
    ASSERT_EQ(engine.Face().StartChannelFades(&fade, 1), S_OK);

    engine.Pass().Start();
    ASSERT_TRUE(engine.Pass().WaitForPasses(2, 5000));
    const std::uint64_t until = engine.Pass().PassCount() + 20;
    std::vector<BYTE> outputs(EnginePass::kOutputBytes), inputs(EnginePass::kDMXInBytes),
        submasters(LightSourceTree::kSubmasterCount), fades(TimedFadeList::kDimmers);
    BYTE output = 0, input = 0, submaster = 0, fadeLevel = 0, outputLevel = 0;
    int reads = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine.Pass().PassCount() < until && std::chrono::steady_clock::now() < deadline)
    {
        engine.Face().GetOutputLevels(outputs.data(), EnginePass::kOutputBytes);
        engine.Face().GetDMXInLevels(inputs.data(), EnginePass::kDMXInBytes);
        engine.Face().GetSubmasterFaderLevels(submasters.data(), LightSourceTree::kSubmasterCount);
        engine.Face().GetFadeLevels(fades.data(), TimedFadeList::kDimmers);
        output = outputs[10];
        input = inputs[5];
        submaster = submasters[3];
        fadeLevel = fades[40];
        // The dimmers' levels one at a time, as a level meter reads them.
        outputLevel = engine.Pass().GetOutputLevel(10);
        ++reads;
    }
    engine.Pass().Stop();
    EXPECT_GE(engine.Pass().PassCount(), until) << "the engine thread ran";
    EXPECT_GT(reads, 0);
    EXPECT_EQ(output, 255);
    EXPECT_EQ(outputLevel, 255);
    EXPECT_EQ(input, 200);
    EXPECT_EQ(submaster, 200);
    EXPECT_GT(fadeLevel, 0) << "the fade has started";
}

} // namespace
