// A submaster: its source scaled by its fader, dark without either, re-rendered when the fader moves, and
// its share of a capture.

#include "kscore/engine/SubMaster.h"
#include "kscore/engine/InputFaderModulator.h"
#include "kscore/engine/Scene.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A source that records the level of each capture it is asked for.
class CaptureRecorder final : public ComObject<Also<ILightSource, LightSource>, Mixin<LightSource>,
                                               Also<ILightSourceObserver, LightSource>>
{
public:
    HRESULT Capture(BYTE level, IScene *, DWORD) override
    {
        levels.push_back(level);
        return S_OK;
    }
    std::vector<BYTE> levels;
};

class SubMasterTest : public ::testing::Test
{
protected:
    SubMasterTest()
    {
        look->SetLevelByIndex(0, 255);
        look->SetLevelByIndex(1, 200);
    }
    ~SubMasterTest() override { submaster->ReleaseReferences(); }
    std::vector<BYTE> Output()
    {
        SceneData *output = submaster->GetOutput();
        return {output->Values(), output->Values() + 3};
    }

    COMPtr<FakeChannelMap> map = MakeDimmerMap(3);
    COMPtr<Scene> look{CreateScene(map.get())};
    std::atomic<BYTE> cell{0};
    COMPtr<InputFaderModulator> fader = COMPtr<InputFaderModulator>::adopt(new InputFaderModulator(&cell));
    COMPtr<SubMaster> submaster = SubMaster::Create(map.get());
};

TEST_F(SubMasterTest, TheSourceRendersScaledByTheFaderAndNothingWithoutBoth)
{
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0, 0})) << "no fader, no source";
    submaster->SetSource(static_cast<ILightSource *>(look.get()));
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0, 0})) << "no fader";
    submaster->SetFader(fader.get());
    EXPECT_EQ(submaster->GetFader(), static_cast<IModulator *>(fader.get()));

    struct Case
    {
        BYTE level;
        std::vector<BYTE> output;
    };
    const Case cases[] = {{255, {255, 200, 0}}, {128, {128, 100, 0}}, {0, {0, 0, 0}}};
    for (const Case &c : cases)
    {
        fader->SetLevel(c.level);
        EXPECT_TRUE(submaster->IsDirty()) << "fader " << int(c.level);
        EXPECT_EQ(Output(), c.output) << "fader " << int(c.level);
    }

    fader->SetLevel(255);
    submaster->SetSource(nullptr);
    EXPECT_EQ(Output(), (std::vector<BYTE>{0, 0, 0})) << "no source";
    submaster->SetFader(nullptr);
    Output();
    fader->SetLevel(10);
    EXPECT_FALSE(submaster->IsDirty()) << "a fader let go of no longer reaches the submaster";
}

TEST_F(SubMasterTest, ACaptureTakesTheFaderTimesTheLevelUnlessExclusiveOrNotAsked)
{
    COMPtr<CaptureRecorder> source(new CaptureRecorder);
    submaster->SetSource(static_cast<ILightSource *>(source.get()));
    submaster->SetFader(fader.get());
    struct Case
    {
        const char *name;
        BYTE fader;
        BYTE level;
        DWORD flags;
        bool exclusive;
        std::vector<BYTE> passed;
    };
    const Case cases[] = {
        {"full times full", 255, 255, 1, false, {254}},
        {"a low fader computes 0", 1, 255, 1, false, {}},
        {"half", 128, 255, 1, false, {127}},
        {"not asked for", 255, 255, 0, false, {}},
        {"exclusive", 255, 255, 1, true, {}},
    };
    for (const Case &c : cases)
    {
        source->levels.clear();
        fader->SetLevel(c.fader);
        submaster->SetExclusive(c.exclusive);
        EXPECT_EQ(static_cast<ILightSource *>(submaster.get())->Capture(c.level, nullptr, c.flags), S_OK);
        EXPECT_EQ(source->levels, c.passed) << c.name;
        EXPECT_EQ(submaster->IsExclusive(), c.exclusive) << c.name;
    }
}

} // namespace
