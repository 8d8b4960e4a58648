// The mimic's presets on the engine's real channel map, a fake clock and a driver in memory: channels
// dark on the stage take the next look's non-intensity values, channels about to go dark keep the
// present look's, lit channels are left to the tree. The presets wait for a fresh pass, which a second
// thread runs here as the engine thread would; with no pass at all they go on with the last output.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr DWORD kMovers = 4;
// Mover c starts at dimmer 8c: intensity, then pan and tilt, each low byte first.
constexpr DWORD kDimmersPerMover = 8;

class MimicPresetsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        static const DWORD mover =
            RegisterPatchType("Preset mover", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                               {kAttributePan, kImpl16, {1, 2, 0, 0}},
                                               {kAttributeTilt, kImpl16, {3, 4, 0, 0}}});
        for (DWORD c = 0; c < kMovers; ++c)
        {
            lights.emplace_back(new PatchedCompartment(mover, c * kDimmersPerMover));
            ASSERT_NE(engine.Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine.Edits().RebuildChannelLayout();
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
        engine.Tree().Root().AddChild(static_cast<ILightSource *>(stage.get()), 255);
    }
    void TearDown() override { engine.Shutdown(); }

    // The call with passes running on a second thread.
    void WithPasses(const std::function<void()> &call)
    {
        WhilePassesRun([this] { engine.Pass().RunPass(); }, call);
    }
    // A look on the engine's map: each mover's intensity (DMX), pan and tilt (16-bit raw).
    SceneDataPtr Look(const std::array<BYTE, kMovers> &intensities, WORD panTiltBase)
    {
        SceneDataPtr look(SceneData::Create(&engine.Channels()));
        AttributeValues values(nullptr, look.get());
        for (DWORD c = 0; c < kMovers; ++c)
        {
            values.GetAttributeRef(c, kAttributeIntensity).SetRaw(intensities[c]);
            values.GetAttributeRef(c, kAttributePan).SetRaw(panTiltBase + 0x100 * c);
            values.GetAttributeRef(c, kAttributeTilt).SetRaw(panTiltBase + 0x100 * c + 0x11);
        }
        return look;
    }
    WORD Word(DWORD dimmer)
    {
        return static_cast<WORD>(driver.Level(dimmer + 1) << 8 | driver.Level(dimmer));
    }
    WORD Pan(DWORD c) { return Word(c * kDimmersPerMover + 1); }
    WORD Tilt(DWORD c) { return Word(c * kDimmersPerMover + 3); }

    FakeClock clock{5'000'000};
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    std::vector<COMPtr<PatchedCompartment>> lights;
    COMPtr<Scene> stage{CreateScene(&engine.Channels())};
};

constexpr WORD kStagePanTilt = 0x1000;
constexpr WORD kSourcePanTilt = 0x8000;

// Dark channels take the next look's pan and tilt (PresetDarkChannels); lit channels the next look takes
// dark keep the live look's (PresetChannelsGoingDark). Neither holds an intensity.
TEST_F(MimicPresetsTest, PresetsHoldPanAndTiltOfDarkOrDarkeningChannels)
{
    struct Case
    {
        const char *name;
        bool goingDark;
        // What the stage shows of each mover's intensity now, and what the next look gives it.
        std::array<BYTE, kMovers> stageIntensity;
        std::array<BYTE, kMovers> nextIntensity;
        // Whether each mover's pan and tilt take the preset's source.
        std::array<bool, kMovers> preset;
    };
    const Case cases[] = {
        {"dark ones preset, lit ones left",
         false,
         {200, 0, 1, 0},
         {255, 255, 255, 0},
         {false, true, false, true}},
        {"everything lit", false, {9, 9, 9, 9}, {0, 0, 0, 0}, {false, false, false, false}},
        {"everything dark", false, {0, 0, 0, 0}, {0, 0, 0, 0}, {true, true, true, true}},
        {"lit and going dark", true, {200, 200, 0, 0}, {0, 255, 0, 255}, {true, false, false, false}},
        {"nothing goes dark", true, {5, 5, 5, 5}, {5, 5, 5, 5}, {false, false, false, false}},
        {"everything goes dark", true, {5, 5, 5, 5}, {0, 0, 0, 0}, {true, true, true, true}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Mimic &mimic = engine.Tree().GetMimic();
        mimic.ReleaseAll();
        stage->SetValues(*Look(c.stageIntensity, kStagePanTilt));
        engine.Pass().RunPass();
        const std::uint64_t before = mimic.RenderCount();
        WithPasses([&] {
            if (c.goingDark)
                mimic.PresetChannelsGoingDark(*Look(c.stageIntensity, kSourcePanTilt),
                                              *Look(c.nextIntensity, kStagePanTilt));
            else
                mimic.PresetDarkChannels(*Look(c.nextIntensity, kSourcePanTilt));
        });
        EXPECT_GT(mimic.RenderCount(), before) << "returns after a fresh pass";
        engine.Pass().RunPass();
        for (DWORD m = 0; m < kMovers; ++m)
        {
            const WORD base = c.preset[m] ? kSourcePanTilt : kStagePanTilt;
            EXPECT_EQ(Pan(m), base + 0x100 * m) << "mover " << m;
            EXPECT_EQ(Tilt(m), base + 0x100 * m + 0x11) << "mover " << m;
            EXPECT_EQ(mimic.IsControlled(m, kAttributePan), c.preset[m]) << "mover " << m;
            EXPECT_EQ(mimic.IsControlled(m, kAttributeTilt), c.preset[m]) << "mover " << m;
            EXPECT_FALSE(mimic.IsControlled(m, kAttributeIntensity)) << "mover " << m;
            EXPECT_EQ(driver.Level(m * kDimmersPerMover), c.stageIntensity[m]) << "mover " << m;
        }
    }
}

// A stopped engine renders nothing: the preset waits its bounded time and goes on with the last output.
TEST_F(MimicPresetsTest, WithoutAPassThePresetUsesTheLastOutput)
{
    Mimic &mimic = engine.Tree().GetMimic();
    stage->SetValues(*Look({0, 200, 0, 0}, kStagePanTilt));
    engine.Pass().RunPass();
    const std::uint64_t before = mimic.RenderCount();
    mimic.PresetDarkChannels(*Look({0, 0, 0, 0}, kSourcePanTilt), 1);
    EXPECT_EQ(mimic.RenderCount(), before);
    EXPECT_TRUE(mimic.IsControlled(0, kAttributePan));
    EXPECT_FALSE(mimic.IsControlled(1, kAttributePan));
    engine.Pass().RunPass();
    EXPECT_EQ(Pan(0), kSourcePanTilt);
    EXPECT_EQ(Pan(1), kStagePanTilt + 0x100);
}

} // namespace
