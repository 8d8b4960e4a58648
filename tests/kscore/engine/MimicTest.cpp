// The mimic on its own: selection changes and what observers hear of them, the walk to the next and the
// previous channel, taking and releasing, timed fades on slots of an automatic-fade pool ticked on a fake
// clock as the engine pass ticks it, the DMX-in floor and the wait for a fresh render.

#include "kscore/engine/Mimic.h"
#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/Scene.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <tuple>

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
    // As the engine pass: the pool is ticked, then the mimic renders.
    void Pass(SceneData &block)
    {
        pool->Tick();
        mimic.Render(block);
    }
    BYTE Rendered(DWORD byte)
    {
        SceneDataPtr block(SceneData::Create(map.get()));
        Pass(*block);
        return block->Values()[byte];
    }
    FakeChannelMap *PooledMap()
    {
        map->autoFades = COMPtr<IAutoFadeAllocator>(pool.get());
        return map.get();
    }

    COMPtr<FakeChannelMap> map{new FakeChannelMap};
    COMPtr<Scene> root{CreateScene(map.get())};
    FakeClock clock{5'000'000};
    COMPtr<AutoFaderAllocator> pool{COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock))};
    Mimic mimic{PooledMap(), static_cast<ILightSource *>(root.get())};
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
        DWORD found = kNoIndex;
        ASSERT_TRUE(mimic.FindStep(c.forward, &found)) << c.name;
        EXPECT_EQ(found, c.expected) << c.name;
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
    mimic.Release(mimic.GetSelection());
    EXPECT_EQ(Rendered(byte), 90);
}

// Every change of the controlled set is told as a selection change is, so that the windows showing which
// channels the mimic holds follow at once; a take or release that changes nothing tells nothing.
TEST_F(MimicTest, TakingAndReleasingTellTheChannelsWhoseControlChanged)
{
    SceneDataPtr values(SceneData::Create(map.get()));
    AttributeSelection firstTwo(map.get());
    firstTwo.SetSelected(Index(2, kAttributeIntensity));
    firstTwo.SetSelected(Index(3, kAttributeIntensity));
    using Range = std::array<DWORD, 4>;
    const Range twoAndThree{2, 4, kAttributeIntensity, kAttributeIntensity + 1};
    struct Case
    {
        const char *name;
        std::function<void()> change;
        std::vector<Range> told;
        bool controlledAfter;
    };
    const Case cases[] = {
        {"the selection taken", [&] { mimic.TakeSelection(); }, {twoAndThree}, true},
        {"taken again", [&] { mimic.TakeSelection(); }, {}, true},
        {"everything released", [&] { mimic.ReleaseAll(); }, {twoAndThree}, false},
        {"released again", [&] { mimic.ReleaseAll(); }, {}, false},
        {"a level set", [&] { mimic.SetToValue(50, false); }, {twoAndThree}, true},
        {"the selection released", [&] { mimic.Release(firstTwo); }, {twoAndThree}, false},
        {"values given", [&] { mimic.SetMimicValues(*values); }, {twoAndThree}, true},
        {"a snapshot's set restored",
         [&] { mimic.SetControlled(AttributeSelection(map.get())); },
         {twoAndThree},
         false},
    };
    mimic.SetSelection(firstTwo);
    for (const Case &c : cases)
    {
        observer->ranges.clear();
        observer->resets = 0;
        c.change();
        EXPECT_EQ(observer->ranges, c.told) << c.name;
        EXPECT_EQ(observer->resets, 0) << c.name;
        EXPECT_EQ(mimic.IsControlled(2, kAttributeIntensity), c.controlledAfter) << c.name;
        EXPECT_EQ(mimic.IsControlled(3, kAttributeIntensity), c.controlledAfter) << c.name;
        EXPECT_FALSE(mimic.IsControlled(0, kAttributeIntensity)) << c.name;
    }
}

// An observer told of a change reads the mimic: it sees the change made, and the mimic is not locked.
TEST_F(MimicTest, AnObserverToldOfAReleaseReadsTheMimicAlreadyReleased)
{
    class Reader final : public ComObject<IMimicObserver>
    {
    public:
        explicit Reader(Mimic &mimic) : mMimic(mimic) {}
        HRESULT OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD) override
        {
            seen.push_back(mMimic.IsControlled(1, kAttributeIntensity));
            return S_OK;
        }
        HRESULT OnMimicReset() override { return S_OK; }
        std::vector<bool> seen;

    private:
        Mimic &mMimic;
    };
    COMPtr<Reader> reader(new Reader(mimic));
    mimic.AddObserver(reader.get());
    mimic.SelectChannel(1);
    reader->seen.clear();
    mimic.TakeSelection();
    mimic.ReleaseAll();
    mimic.RemoveObserver(reader.get());
    EXPECT_EQ(reader->seen, (std::vector<bool>{true, false}));
}

// Fades of 1000 ms on the selected attributes, sampled as the engine renders them while the clock moves:
// up and down in 8 bits, and a 16-bit pan whose whole value moves (not its bytes one by one).
TEST_F(MimicTest, AFadeMovesLinearlyToItsTargetAndEndsThere)
{
    struct Case
    {
        const char *name;
        DWORD channel;
        DWORD type;
        DWORD from;
        DWORD to;
    };
    const Case cases[] = {
        {"8-bit up", 0, kAttributeIntensity, 0x00000000, 0xFFFFFFFF},
        {"8-bit down", 2, kAttributeIntensity, 0xC8C8C8C8, 0x00000000},
        {"16-bit pan", 1, kAttributePan, 0x01000100, 0x80FF80FF},
    };
    for (const Case &c : cases)
    {
        const DWORD index = Index(c.channel, c.type);
        AttributeSelection one(map.get());
        one.SetSelected(index);
        mimic.SetSelection(one);
        SceneDataPtr look(SceneData::Create(map.get()));
        AttributeValues values(nullptr, look.get());
        mimic.CopyValues(*look);
        values.SetValue(index, c.from);
        mimic.SetMimicValues(*look, 0);
        values.SetValue(index, c.to);
        // The passes before the fade starts have used up the time until now.
        pool->Tick();
        mimic.SetMimicValues(*look, 1000);
        EXPECT_TRUE(mimic.IsFading(c.channel, c.type)) << c.name;

        const DWORD width = map->GetAttributeDescriptors()[index].mImpl;
        DWORD previous = c.from;
        for (int ms = 0; ms <= 1000; ms += 125)
        {
            SceneDataPtr block(SceneData::Create(map.get()));
            Pass(*block);
            const DWORD shown = AttributeValues(nullptr, block.get()).GetValue(index);
            // Linear in the fade's level (0..255 by the elapsed share), in the attribute's own width.
            const double level = ms * 255 / 1000;
            const double exact = double(c.from) + (double(c.to) - double(c.from)) * level / 255.0;
            EXPECT_EQ(shown, WidenValue(width, NarrowValue(width, static_cast<DWORD>(exact))))
                << c.name << " at " << ms << " ms";
            EXPECT_TRUE(c.to > c.from ? shown >= previous : shown <= previous) << c.name << " at " << ms;
            previous = shown;
            clock.Advance(125'000);
        }
        EXPECT_FALSE(mimic.IsFading(c.channel, c.type)) << c.name << ": ended by the render at 1000 ms";
        SceneDataPtr mine(SceneData::Create(map.get()));
        mimic.CopyValues(*mine);
        EXPECT_EQ(AttributeValues(nullptr, mine.get()).GetValue(index), c.to) << c.name;
    }
}

TEST_F(MimicTest, AValueSetDuringAFadeEndsItAndARetargetStartsWhereItGot)
{
    const DWORD index = Index(0, kAttributeIntensity);
    const DWORD byte = map->GetChannelEntries()[0].intensityOffset;
    mimic.SelectChannel(0);
    SceneDataPtr look(SceneData::Create(map.get()));
    look->Values()[byte] = 200;
    mimic.SetMimicValues(*look, 1000);
    clock.Advance(500'000);
    const BYTE halfway = Rendered(byte);
    EXPECT_EQ(halfway, 99) << "127 of 255 of the way from 0 to 200";

    // A new target: the fade starts again from where it had got to, not from 0.
    look->Values()[byte] = 0;
    mimic.SetMimicValues(*look, 1000);
    EXPECT_EQ(Rendered(byte), halfway);
    clock.Advance(500'000);
    EXPECT_EQ(Rendered(byte), 49) << "128 of 255 of 99 left";

    // A value set at once replaces the fade, which must not come back when its time is up.
    mimic.SetToValue(30, true);
    EXPECT_FALSE(mimic.IsFading(0, kAttributeIntensity));
    clock.Advance(2'000'000);
    EXPECT_EQ(Rendered(byte), 30);
    EXPECT_TRUE(mimic.IsControlledById(map->GetAttributeDescriptors()[index].mAttributeID));

    // A release ends a fade too: taken again, the attribute keeps the tree's value.
    look->Values()[byte] = 255;
    mimic.SetMimicValues(*look, 1000);
    mimic.Release(mimic.GetSelection());
    root->SetLevelByIndex(0, 77);
    EXPECT_EQ(Rendered(byte), 77);
    ASSERT_TRUE(mimic.Take(0, kAttributeIntensity));
    clock.Advance(2'000'000);
    EXPECT_EQ(Rendered(byte), 77);
}

// Free slots of the pool, counted by taking them all and giving them back.
DWORD FreeSlots(IAutoFadeAllocator *pool)
{
    std::vector<DWORD> taken;
    DWORD index = 0;
    while (SUCCEEDED(pool->Allocate(nullptr, &index, nullptr)))
        taken.push_back(index);
    for (DWORD slot : taken)
        pool->Free(slot, 0);
    return static_cast<DWORD>(taken.size());
}

TEST_F(MimicTest, EveryMimicHoldsOneSlotPerAttributeIndexUntilItGoes)
{
    EXPECT_EQ(FreeSlots(pool.get()), AutoFaderAllocator::kSlotCount - kMaxAttributes);
    {
        Mimic second(map.get(), static_cast<ILightSource *>(root.get()));
        EXPECT_EQ(FreeSlots(pool.get()), AutoFaderAllocator::kSlotCount - 2 * kMaxAttributes);
    }
    EXPECT_EQ(FreeSlots(pool.get()), AutoFaderAllocator::kSlotCount - kMaxAttributes);
}

// Where no slot can time a fade (a map without a pool, a pool with none free), a faded value is set at
// once instead of never arriving.
TEST_F(MimicTest, WithoutASlotAFadedValueIsSetAtOnce)
{
    struct Case
    {
        const char *name;
        bool pooled;
        bool poolFull;
    };
    const Case cases[] = {{"no pool", false, false}, {"every slot taken", true, true}};
    for (const Case &c : cases)
    {
        COMPtr<FakeChannelMap> own{new FakeChannelMap};
        own->AddChannel({{kAttributeIntensity, kImpl8}});
        COMPtr<AutoFaderAllocator> ownPool{COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock))};
        std::vector<DWORD> taken;
        DWORD index = 0;
        while (c.poolFull && SUCCEEDED(ownPool->Allocate(nullptr, &index, nullptr)))
            taken.push_back(index);
        if (c.pooled)
            own->autoFades = COMPtr<IAutoFadeAllocator>(ownPool.get());
        COMPtr<Scene> ownRoot{CreateScene(own.get())};
        Mimic alone(own.get(), static_cast<ILightSource *>(ownRoot.get()));
        alone.SelectChannel(0);
        SceneDataPtr look(SceneData::Create(own.get()));
        const DWORD byte = own->GetChannelEntries()[0].intensityOffset;
        look->Values()[byte] = 180;
        alone.SetMimicValues(*look, 1000);
        EXPECT_FALSE(alone.IsFading(0, kAttributeIntensity)) << c.name;
        SceneDataPtr block(SceneData::Create(own.get()));
        alone.Render(*block);
        EXPECT_EQ(block->Values()[byte], 180) << c.name;
        for (DWORD slot : taken)
            ownPool->Free(slot, 0);
    }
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

// A saved state brings back the values, the selection and the controlled set at once, ending fades; a
// state of another mimic, of another class or none changes nothing.
TEST_F(MimicTest, ASavedStateComesBackWholeAndOnlyToItsOwnMimic)
{
    const auto snapshot = [&] {
        SceneDataPtr block(SceneData::Create(map.get()));
        Pass(*block);
        return std::make_tuple(std::vector<BYTE>(block->Values(), block->Values() + block->ValueBytes()),
                               mimic.GetSelection().Count(),
                               mimic.IsAttributeSelected(2, kAttributeIntensity),
                               mimic.GetControlled().Count(), mimic.IsControlled(1, kAttributePan));
    };
    root->SetLevelByIndex(3, 70);
    mimic.SetLevelsFromPairs(
        {{Index(0, kAttributeIntensity), 0xC8C8C8C8}, {Index(1, kAttributePan), 0x12341234}}, true);
    mimic.SelectChannel(2);
    const auto saved = snapshot();
    const COMPtr<IMimicState> state = mimic.SaveState();
    ASSERT_TRUE(state);

    // Another mimic on the same map and the same tree: its state is not this one's.
    Mimic other(map.get(), static_cast<ILightSource *>(root.get()));
    const COMPtr<IMimicState> otherState = other.SaveState();
    class ForeignState final : public ComObject<IMimicState>
    {
    };
    COMPtr<IMimicState> foreign(new ForeignState);

    mimic.ReleaseAll();
    mimic.SelectChannel(3);
    SceneDataPtr levels(SceneData::Create(map.get()));
    AttributeValues(nullptr, levels.get()).SetValue(Index(3, kAttributeIntensity), 0xFFFFFFFF);
    mimic.SetMimicValues(*levels, 1000);
    ASSERT_TRUE(mimic.IsFading(3, kAttributeIntensity));
    const auto changed = snapshot();
    ASSERT_NE(changed, saved);

    for (IMimicState *ignored : {otherState.get(), foreign.get(), static_cast<IMimicState *>(nullptr)})
    {
        mimic.RestoreState(ignored);
        EXPECT_EQ(snapshot(), changed);
    }
    mimic.RestoreState(state.get());
    EXPECT_FALSE(mimic.IsFading(3, kAttributeIntensity));
    EXPECT_EQ(snapshot(), saved);
    clock.Advance(2'000'000);
    EXPECT_EQ(snapshot(), saved) << "no fade left to finish";
}

// The selected attributes with the mimic's values, by channel and type in index order; a channel's attributes
// after its first join the selection at once and the observers hear of it.
TEST_F(MimicTest, SelectedLevelsAndAChannelsAttributes)
{
    const DWORD pan = 0x40004000;
    mimic.SetLevelsFromPairs({{Index(0, kAttributeIntensity), 0xFFFFFFFF}, {Index(1, kAttributePan), pan}},
                             false);
    using Pairs = std::vector<std::pair<DWORD, DWORD>>;
    EXPECT_EQ(mimic.GetSelectedLevels(), (Pairs{{MakeAttributeKey(0, kAttributeIntensity), 0xFFFFFFFF},
                                                {MakeAttributeKey(1, kAttributePan), pan}}));

    observer->ranges.clear();
    mimic.SelectChannelAttributes(1);
    EXPECT_TRUE(mimic.IsAttributeSelected(1, kAttributeTilt));
    EXPECT_FALSE(mimic.IsAttributeSelected(1, kAttributeIntensity));
    EXPECT_TRUE(mimic.IsAttributeSelected(0, kAttributeIntensity));
    ASSERT_EQ(observer->ranges.size(), 1u);
    EXPECT_EQ(observer->ranges[0], (std::array<DWORD, 4>{1, 2, kAttributeTilt, kAttributeTilt + 1}));
    EXPECT_EQ(mimic.GetSelectedLevels(), (Pairs{{MakeAttributeKey(0, kAttributeIntensity), 0xFFFFFFFF},
                                                {MakeAttributeKey(1, kAttributePan), pan},
                                                {MakeAttributeKey(1, kAttributeTilt), 0}}));
    mimic.SelectChannelAttributes(2);
    EXPECT_EQ(observer->ranges.size(), 1u) << "a dimmer has nothing after its intensity";
}

} // namespace
