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

    const BYTE *fades = nullptr, *fadesEnd = nullptr, *output = nullptr, *outputEnd = nullptr;
    face.GetFadeLevels(&fades, &fadesEnd);
    face.GetOutputLevels(&output, &outputEnd);
    ASSERT_EQ(fadesEnd - fades, 4096);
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
        EXPECT_EQ(fades[40], up) << "pass " << passes;
        EXPECT_EQ(fades[4095], half) << "pass " << passes;
        EXPECT_EQ(output[40], up) << "pass " << passes;
        EXPECT_EQ(driver.Level(40), up) << "pass " << passes;
        EXPECT_EQ(output[4095], half) << "pass " << passes;
        EXPECT_EQ(fades[41], 0) << "pass " << passes;
    }
}

} // namespace
