// Mimic commands through the engine on its real channel map, its fake clock and a driver in memory:
// "Adjust Mimic" followed pass by pass over its second and undone at once, and typed channel
// expressions selecting channels and fading them to a level.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/MimicCommands.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr DWORD kLights = 12;
// The lights' dimmers start the second universe: light c drives its slot c.
constexpr DWORD kMimicFirstDimmer = 512;

class MimicCommandsEngineTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        static const DWORD dimmer =
            RegisterPatchType("Mimic command dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
        for (DWORD c = 0; c < kLights; ++c)
        {
            lights.emplace_back(new PatchedCompartment(dimmer, kMimicFirstDimmer + c));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 1));
        engine.Pass().SetDrivers(std::move(drivers));
        engine.Pass().RunPass();
    }
    void Do(const COMPtr<IAction> &action)
    {
        ASSERT_TRUE(action);
        SHORT flags = 0;
        EXPECT_EQ(action->Execute(&flags), S_OK);
    }
    // Passes of the engine's period, the clock moving after each.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.Advance(EnginePass::kPassPeriodMicros);
            engine.Pass().RunPass();
        }
    }

    FakeClock clock{5'000'000};
    bool framework = TestFramework() != nullptr;
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    MimicCommands commands{engine.Tree().GetMimic()};
    std::vector<COMPtr<PatchedCompartment>> lights;
};

TEST_F(MimicCommandsEngineTest, AnAdjustFadesOverOneSecondOfPassesAndItsUndoReturnsAtOnce)
{
    Do(commands.SelectChannel(3));
    const COMPtr<IAction> adjust = commands.SetToValue(200, true);
    Do(adjust);
    engine.Pass().RunPass();
    // 10 ms passes: a quarter, a half and all of the second.
    const std::pair<int, BYTE> expected[] = {{0, 0}, {25, 49}, {50, 99}, {100, 200}};
    int passes = 0;
    for (const auto &[at, level] : expected)
    {
        Passes(at - passes);
        passes = at;
        EXPECT_EQ(driver.Level(3), level) << "after " << at << " passes";
    }
    EXPECT_FALSE(engine.Tree().GetMimic().IsFading(3, kAttributeIntensity));
    SHORT flags = 0;
    adjust->Undo(&flags);
    engine.Pass().RunPass();
    EXPECT_EQ(driver.Level(3), 0) << "the undo fades nothing";
    Do(adjust);
    Passes(50);
    EXPECT_EQ(driver.Level(3), 99) << "the redo fades again";
}

TEST_F(MimicCommandsEngineTest, ChannelExpressionsSelectChannelsAndFadeThemToTheirLevel)
{
    struct Case
    {
        const char *text;
        std::set<DWORD> selected; // channel indices
        BYTE level;               // of the selected channels; every other stays dark
    };
    const Case cases[] = {
        {"1/10*50", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 128},
        {"1/10-5*100", {0, 1, 2, 3, 5, 6, 7, 8, 9}, 255},
        {"3+12*25", {2, 11}, 64},
        {"5*150", {4}, 255},
        {"10/8*0", {7, 8, 9}, 0},
        {"2/4", {1, 2, 3}, 0},
    };
    for (const Case &c : cases)
    {
        engine.Tree().GetMimic().ReleaseAll();
        engine.Tree().GetMimic().SetSelection(AttributeSelection(&engine.Channels()));
        engine.Pass().RunPass();
        ChannelExpression expression(engine.Channels().GetChannelCount());
        ASSERT_TRUE(expression.Parse(c.text)) << c.text;
        const COMPtr<IAction> action = commands.ApplyExpression(expression);
        Do(action);
        if (expression.Level() >= 0)
        {
            EXPECT_EQ(NarrowNameOf(action.get()), "Set selected mimic levels") << c.text;
        }
        Passes(101);
        for (DWORD channel = 0; channel < kLights; ++channel)
        {
            const bool selected = c.selected.count(channel) != 0;
            EXPECT_EQ(engine.Tree().GetMimic().IsAttributeSelected(channel, kAttributeIntensity), selected)
                << c.text << ", channel " << channel;
            EXPECT_EQ(driver.Level(channel), selected ? c.level : 0) << c.text << ", channel " << channel;
        }
    }
}

} // namespace
