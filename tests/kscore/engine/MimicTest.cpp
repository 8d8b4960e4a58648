// The mimic on its own: selection changes and what observers hear of them, the walk to the next and the
// previous channel, taking and releasing, the DMX-in floor and the wait for a fresh render.

#include "kscore/engine/Mimic.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class RecordingMimicObserver final : public ComObject<IMimicObserver>
{
public:
    HRESULT OnMimicRangeChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType) override
    {
        ranges.push_back({firstChannel, endChannel, firstType, endType});
        return S_OK;
    }
    HRESULT OnMimicReset() override
    {
        ++resets;
        return S_OK;
    }
    std::vector<std::array<DWORD, 4>> ranges;
    int resets = 0;
};

class MimicTest : public ::testing::Test
{
protected:
    MimicTest()
    {
        // Channels 0..3: dimmer, mover (intensity, pan, tilt), dimmer, dimmer.
        map->AddChannel({{kAttributeIntensity, kImpl8}});
        map->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}});
        map->AddChannel({{kAttributeIntensity, kImpl8}});
        map->AddChannel({{kAttributeIntensity, kImpl8}});
        mimic.AddObserver(observer.get());
    }
    ~MimicTest() override { mimic.RemoveObserver(observer.get()); }
    DWORD Index(DWORD channel, DWORD type) { return map->AttributeIndex(channel << 16 | type); }
    BYTE Rendered(DWORD byte)
    {
        SceneDataPtr block(SceneData::Create(map.get()));
        mimic.Render(*block);
        return block->Values()[byte];
    }

    COMPtr<FakeChannelMap> map{new FakeChannelMap};
    COMPtr<Scene> root{CreateScene(map.get())};
    Mimic mimic{map.get(), static_cast<ILightSource *>(root.get())};
    COMPtr<RecordingMimicObserver> observer{new RecordingMimicObserver};
};

TEST_F(MimicTest, ASelectionChangeTellsTheChangedRangeAndAnEqualOneNothing)
{
    AttributeSelection selection(map.get());
    selection.SetSelected(Index(1, kAttributePan));
    selection.SetSelected(Index(1, kAttributeTilt));
    mimic.SetSelection(selection);
    ASSERT_EQ(observer->ranges.size(), 1u);
    EXPECT_EQ(observer->ranges[0], (std::array<DWORD, 4>{1, 2, kAttributePan, kAttributeTilt + 1}));
    mimic.SetSelection(selection);
    EXPECT_EQ(observer->ranges.size(), 1u);
    // From channel 1's tilt to channel 2's intensity: no channel-and-type range covers it, so a reset.
    selection.SetSelected(Index(1, kAttributeTilt), false);
    selection.SetSelected(Index(2, kAttributeIntensity));
    mimic.SetSelection(selection);
    EXPECT_EQ(observer->ranges.size(), 1u);
    EXPECT_EQ(observer->resets, 1);
}

TEST_F(MimicTest, SelectAllTakesIntensitiesOnly)
{
    mimic.SelectAll();
    for (DWORD c = 0; c < 4; ++c)
        EXPECT_TRUE(mimic.IsAttributeSelected(c, kAttributeIntensity)) << c;
    EXPECT_FALSE(mimic.IsAttributeSelected(1, kAttributePan));
    EXPECT_FALSE(mimic.IsAttributeSelected(4, kAttributeIntensity));
}

TEST_F(MimicTest, NextAndPreviousWrapRoundTheChannels)
{
    struct Case
    {
        const char *name;
        LONG selected;
        bool forward;
        DWORD expected;
    };
    const Case cases[] = {
        {"next with nothing selected", -1, true, 0}, {"next after the last", 3, true, 0},
        {"next after the first", 0, true, 1},        {"previous with nothing selected", -1, false, 3},
        {"previous before the first", 0, false, 3},
    };
    for (const Case &c : cases)
    {
        if (c.selected < 0)
            mimic.SetSelection(AttributeSelection(map.get()));
        else
            mimic.SelectChannel(static_cast<DWORD>(c.selected));
        ASSERT_TRUE(c.forward ? mimic.SelectNext() : mimic.SelectPrevious()) << c.name;
        EXPECT_TRUE(mimic.IsAttributeSelected(c.expected, kAttributeIntensity)) << c.name;
        EXPECT_EQ(mimic.GetSelection().Count(), 1u) << c.name;
    }
}

TEST_F(MimicTest, ATakenAttributeKeepsTheMimicsValueUntilReleased)
{
    const DWORD byte = map->GetChannelEntries()[2].intensityOffset;
    root->SetLevelByIndex(2, 40);
    EXPECT_EQ(Rendered(byte), 40) << "nothing controlled: the tree's value";
    ASSERT_TRUE(mimic.Take(2, kAttributeIntensity));
    EXPECT_FALSE(mimic.Take(2, kAttributePan));
    root->SetLevelByIndex(2, 90);
    EXPECT_EQ(Rendered(byte), 40);
    EXPECT_TRUE(mimic.IsControlled(2, kAttributeIntensity));
    mimic.SelectChannel(2);
    mimic.ReleaseSelected();
    EXPECT_EQ(Rendered(byte), 90);
}

TEST_F(MimicTest, TheFloorLiftsAnIntensityBelowItAndLeavesOneAbove)
{
    root->SetLevelByIndex(0, 100);
    root->SetLevelByIndex(2, 220);
    mimic.SetFloor(0, 200);
    mimic.SetFloor(2, 200);
    mimic.SetFloor(4096, 200);
    EXPECT_EQ(Rendered(map->GetChannelEntries()[0].intensityOffset), 200);
    EXPECT_EQ(Rendered(map->GetChannelEntries()[2].intensityOffset), 220);
}

TEST_F(MimicTest, ACaptureHoldsTheTreeWithTheMimicsOverrides)
{
    COMPtr<Scene> look(CreateScene(map.get()));
    look->SetLevelByIndex(0, 40);
    look->SetLevelByIndex(2, 50);
    root->AddChild(static_cast<ILightSource *>(look.get()), 255);
    mimic.SetLevelsFromPairs({{Index(2, kAttributeIntensity), WidenValue(kImpl8, 200)}}, false);
    mimic.SetFloor(3, 30);
    COMPtr<Scene> captured(CreateScene(map.get()));
    mimic.CaptureIntoScene(captured.get(), 0, 0);
    EXPECT_TRUE(captured->IsBlank()) << "options without bit 0 capture nothing";
    mimic.CaptureIntoScene(captured.get(), 3, 0);
    BYTE levels[4] = {};
    for (DWORD c = 0; c < 4; ++c)
        captured->GetLevelByIndex(c, &levels[c]);
    EXPECT_EQ(levels[0], 40);
    EXPECT_EQ(levels[2], 200);
    EXPECT_EQ(levels[3], 30);
}

TEST_F(MimicTest, WaitingForARefreshEndsWithTheNextRenderOrTheTimeOut)
{
    EXPECT_FALSE(mimic.WaitForRefresh(0)) << "nothing renders";
    std::atomic<bool> stop{false};
    std::thread engine([&] {
        SceneDataPtr block(SceneData::Create(map.get()));
        while (!stop.load())
        {
            block->Clear();
            mimic.Render(*block);
        }
    });
    const std::uint64_t before = mimic.RenderCount();
    EXPECT_TRUE(mimic.WaitForRefresh(5'000));
    EXPECT_GT(mimic.RenderCount(), before);
    stop = true;
    engine.join();
}

} // namespace
