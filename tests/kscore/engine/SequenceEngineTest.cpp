// Sequences on the real engine: one stepped by "Periodic 1" through the engine's passes on a fake clock,
// its looks reaching the driver; and a chase made from the mimic's selection, added and undone.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Sequence.h"
#include "kscore/model/AttributeTypes.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The function-local static registers the type on the first call only, so both the setup and any
// later caller in the same process get the same type value back instead of a second registration.
DWORD ChaseDimmer()
{
    static const DWORD type =
        RegisterPatchType("Chase dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Each test gets its own clock, driver and engine. Members are built in declaration order and
// destroyed in reverse, so the engine is made after the clock and driver it is given and is gone
// before either of them.
class SequenceEngineTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        DriverList drivers;
        drivers.push_back(MakeDriverEntry(&driver, 0));
        engine.Pass().SetDrivers(std::move(drivers));
        // Three channels, 0 to 2, on dimmers 0 to 2.
        InterfaceArray<IFixture> fixtures;
        // The fixture goes in through an undoable edit, not by writing the channel table directly.
        // The action is kept in a member, so the patch stays in place for the whole test.
        COMPtr<IFixture> fixture = MakePatchFixture(ChaseDimmer(), 3, 0);
        fixtures.Add(fixture.get());
        add = engine.Edits().CreateAddFixturesAction(0, false, fixtures);
        ASSERT_TRUE(add);
        ASSERT_EQ(Do(add.get()), S_OK);
        ASSERT_EQ(engine.Channels().GetChannelCount(), 3u);
    }
    // GoogleTest calls this even when an ASSERT in SetUp failed and the test body was skipped. The
    // driver and clock are still alive at this point, because members are destroyed only
    // afterwards.
    void TearDown() override { engine.Shutdown(); }

    // A step's look: the channel at full.
    COMPtr<Scene> Look(DWORD channel)
    {
        COMPtr<Scene> look(CreateScene(&engine.Channels()));
        look->SetLevelByIndex(channel, 255);
        return look;
    }

    // The clock counts in microseconds: the tests advance it by 10'000 for a 10 ms pass, so it
    // starts at one second.
    FakeClock clock{1'000'000};
    // The initializer is here for its call: standing above the engine, it makes TestFramework()
    // run before the engine is constructed.
    bool framework = TestFramework() != nullptr;
    MemoryDriver driver;
    LightingEngine engine{clock, false};
    COMPtr<IAction> add;
};

TEST_F(SequenceEngineTest, ThreeStepsOnPeriodicOneComeEverySecondWithinAPass)
{
    COMPtr<ISequence> sequence = engine.Containers().NewSequence(ORX::String("Chase"));
    ASSERT_TRUE(sequence);
    // The test keeps no pointer to the look, as the temporary is released at the end of the
    // statement. From then on the look lives only through the reference the sequence holds.
    for (DWORD channel = 0; channel < 3; ++channel)
        ASSERT_EQ(sequence->AppendStep(static_cast<ILightSource *>(Look(channel).get())), S_OK);
    COMPtr<IAction> added = engine.Containers().CreateAddEffectAction(sequence.get());
    ASSERT_EQ(Do(added.get()), S_OK);
    COMPtr<IStepSource> periodic = engine.Containers().FindStepSource(ORX::String("Periodic 1"));
    ASSERT_TRUE(periodic);
    ASSERT_EQ(sequence->SetStepSource(periodic.get()), S_OK);
    // The sequence on stage: a child of the root at full.
    COMPtr<ICompositeLightSource> root = QueryAs<ICompositeLightSource>(engine.Face().GetRootLightSource());
    ASSERT_TRUE(root);
    // At 255 the root passes the chase on undimmed, which is why the driver levels below can be
    // compared with exactly 255.
    ASSERT_EQ(root->AddChild(QueryAs<ILightSource>(sequence.get()).get(), 255), S_OK);

    auto *chase = dynamic_cast<Sequence *>(sequence.get());
    ASSERT_NE(chase, nullptr);
    struct Change
    {
        // In the recorded changes this is the loop time at which the index was seen to move; in
        // the expected table it is the interval since the previous change.
        int ms;
        LONG index;
        std::vector<BYTE> dimmers;
    };
    std::vector<Change> changes;
    // Taking the index before the first pass keeps the starting step from being recorded as a
    // change.
    LONG last = chase->CurrentIndex();
    // Passes 10 ms apart for 3.5 s: where the index changed, and the dimmers one pass later.
    bool pending = false;
    // 3.5 s has room for the steps near 1, 2 and 3 s, plus the extra pass that reads the last
    // one's dimmers, and ends before a fourth step at 4 s.
    for (int ms = 10; ms <= 3500; ms += 10)
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
        // This block has to stand before the index check. A change seen in the pass at 1010 ms
        // sets pending, and its dimmers are read after the pass at 1020 ms; with the blocks
        // swapped they would be read in the same pass.
        if (pending)
        {
            changes.back().dimmers = {driver.Level(0), driver.Level(1), driver.Level(2)};
            pending = false;
        }
        if (chase->CurrentIndex() != last)
        {
            last = chase->CurrentIndex();
            changes.push_back({ms, last, {}});
            pending = true;
        }
    }
    ASSERT_EQ(changes.size(), 3u);
    // A periodic action runs in the first pass after it fell due (one action a pass, so a pass later when
    // another source fell due with it) and its next period counts from when it fell due: every step comes
    // a period after the last, give or take one pass.
    const Change expected[] = {{1000, 1, {0, 255, 0}}, {1000, 2, {0, 0, 255}}, {1000, 0, {255, 0, 0}}};
    // The first interval counts from the start of the loop. Changes at 1010, 2010 and 3010 ms
    // would give 1010, 1000 and 1000, all within the allowed 990 to 1010.
    int previous = 0;
    for (std::size_t i = 0; i < changes.size(); ++i)
    {
        const int interval = changes[i].ms - previous;
        previous = changes[i].ms;
        EXPECT_GE(interval, expected[i].ms - 10) << "step " << i;
        EXPECT_LE(interval, expected[i].ms + 10) << "step " << i;
        EXPECT_EQ(changes[i].index, expected[i].index) << "step " << i;
        EXPECT_EQ(changes[i].dimmers, expected[i].dimmers) << "step " << i;
    }

    // Stopped, the source keeps its rhythm without stepping.
    periodic->Stop();
    // 1.5 s is longer than one period, so a source that still stepped would be noticed, yet too
    // short for the three steps that would bring the index round to 0 again.
    for (int ms = 0; ms < 1500; ms += 10)
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
    }
    EXPECT_EQ(chase->CurrentIndex(), 0);
    periodic->Start();
    // Teardown goes in reverse: the sequence leaves the stage before the edit that added it is
    // undone.
    root->RemoveChild(QueryAs<ILightSource>(sequence.get()).get());
    Undo(added.get());
}

TEST_F(SequenceEngineTest, AChaseFromTheSelectionHasAStepPerSelectedChannelAndIsUndoable)
{
    Mimic &mimic = engine.Tree().GetMimic();
    EXPECT_FALSE(engine.Edits().CreateChaseFromSelection(mimic)) << "nothing selected, no action";

    IContainer *effects = engine.Containers().Get(EngineContainers::kEffects);
    // Counts are compared with this baseline, so the test does not depend on how many effects the
    // engine already holds.
    DWORD before = 0;
    effects->GetCount(&before);
    struct Case
    {
        const char *name;
        std::vector<DWORD> select; // empty: every channel
        std::vector<DWORD> stepChannels;
    };
    const Case cases[] = {{"one channel", {1}, {1}}, {"every channel", {}, {0, 1, 2}}};
    for (const Case &c : cases)
    {
        if (c.select.empty())
            mimic.SelectAll();
        else
            mimic.SelectChannel(c.select[0]);
        COMPtr<IAction> chase = engine.Edits().CreateChaseFromSelection(mimic);
        ASSERT_TRUE(chase) << c.name;
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix and leaves the generated name open.
        EXPECT_EQ(NarrowNameOf(chase.get()).rfind("Add Effect: ", 0), 0u) << c.name;
        ASSERT_EQ(Do(chase.get()), S_OK) << c.name;
        DWORD count = 0;
        effects->GetCount(&count);
        ASSERT_EQ(count, before + 1) << c.name;
        COMPtr<ISequence> sequence;
        // The new effect is expected at the end of the container, hence the index count - 1.
        ASSERT_EQ(effects->GetItemAs(count - 1, ISequence::iid, sequence.putVoid()), S_OK) << c.name;
        ASSERT_TRUE(sequence) << c.name;
        COMPtr<IContainer> steps;
        sequence->GetSteps(steps.put());
        DWORD stepCount = 0;
        steps->GetCount(&stepCount);
        // This must be fatal, since the loop below indexes stepChannels by step number.
        ASSERT_EQ(stepCount, c.stepChannels.size()) << c.name;
        for (DWORD s = 0; s < stepCount; ++s)
        {
            COMPtr<ISequenceStep> step;
            steps->GetItemAs(s, ISequenceStep::iid, step.putVoid());
            COMPtr<IScene> look = QueryAs<IScene>(step->GetLightSource());
            ASSERT_TRUE(look) << c.name;
            // Checking all three channels also proves the others dark: for channel 1 the levels
            // must be 0, 255, 0.
            for (DWORD channel = 0; channel < 3; ++channel)
            {
                BYTE level = 0;
                look->GetLevelByIndex(channel, &level);
                EXPECT_EQ(level, channel == c.stepChannels[s] ? 255 : 0)
                    << c.name << ", step " << s << ", channel " << channel;
            }
        }
        // Undoing here returns the container to the baseline, which the next case relies on for
        // its before + 1.
        Undo(chase.get());
        effects->GetCount(&count);
        EXPECT_EQ(count, before) << c.name << ": undone";
    }
}

// The operator's simple chase: named, a step per selected intensity in channel order with that intensity at
// full over its whole width (a 16-bit dimmer's low byte too), nothing else lit; nothing without a selection.
TEST_F(SequenceEngineTest, ASimpleChaseIsNamedAndHoldsEachSelectedIntensityAtFull)
{
    static const DWORD wideDimmer =
        RegisterPatchType("Chase dimmer 16", {{kAttributeIntensity, kImpl16, {0, 0, 0, 0}}});
    InterfaceArray<IFixture> wide;
    COMPtr<IFixture> fixture = MakePatchFixture(wideDimmer, 1, 3);
    wide.Add(fixture.get());
    COMPtr<IAction> addWide = engine.Edits().CreateAddFixturesAction(3, false, wide);
    ASSERT_TRUE(addWide);
    ASSERT_EQ(Do(addWide.get()), S_OK);
    ASSERT_EQ(engine.Channels().GetChannelCount(), 4u);
    // Read after the wide fixture is in, so that entry 3 exists.
    const ChannelsDefnStruct *entries = engine.Channels().GetChannelEntries();
    ASSERT_EQ(ImplSize(entries[3].intensityWidth), 2u) << "a 16-bit intensity";

    Mimic &mimic = engine.Tree().GetMimic();
    EXPECT_FALSE(engine.Edits().CreateSimpleChase(mimic, ORX::String("Nothing"))) << "no intensity selected";

    IContainer *effects = engine.Containers().Get(EngineContainers::kEffects);
    DWORD before = 0;
    effects->GetCount(&before);
    struct Case
    {
        const char *name;
        std::vector<DWORD> select;
        std::vector<DWORD> stepChannels;
    };
    const Case cases[] = {
        {"one dimmer", {2}, {2}},
        {"the wide dimmer", {3}, {3}},
        {"selected out of order", {3, 0, 1}, {0, 1, 3}},
    };
    for (const Case &c : cases)
    {
        // A fresh selection per case keeps channels of an earlier case from adding steps to this
        // one.
        AttributeSelection selection(&engine.Channels());
        for (DWORD channel : c.select)
            selection.SetSelectedByKey(channel << 16 | kAttributeIntensity);
        mimic.SetSelection(selection);
        const std::string name = std::string("Chase ") + c.name;
        COMPtr<IAction> chase = engine.Edits().CreateSimpleChase(mimic, ORX::String(name.c_str()));
        ASSERT_TRUE(chase) << c.name;
        // The test chose the name itself, so the whole text can be compared here, not just the
        // prefix.
        EXPECT_EQ(NarrowNameOf(chase.get()), "Add Effect: " + name) << c.name;
        ASSERT_EQ(Do(chase.get()), S_OK) << c.name;
        DWORD count = 0;
        effects->GetCount(&count);
        ASSERT_EQ(count, before + 1) << c.name;
        COMPtr<ISequence> sequence;
        ASSERT_EQ(effects->GetItemAs(count - 1, ISequence::iid, sequence.putVoid()), S_OK) << c.name;
        ASSERT_TRUE(sequence) << c.name;
        ORX::String sequenceName;
        ASSERT_EQ(sequence->GetNameText(&sequenceName), S_OK) << c.name;
        EXPECT_EQ(sequenceName.narrow(), name) << c.name;
        COMPtr<IContainer> steps;
        sequence->GetSteps(steps.put());
        DWORD stepCount = 0;
        steps->GetCount(&stepCount);
        ASSERT_EQ(stepCount, c.stepChannels.size()) << c.name;
        for (DWORD s = 0; s < stepCount; ++s)
        {
            COMPtr<ISequenceStep> step;
            steps->GetItemAs(s, ISequenceStep::iid, step.putVoid());
            COMPtr<IScene> look = QueryAs<IScene>(step->GetLightSource());
            ASSERT_TRUE(look) << c.name;
            for (DWORD channel = 0; channel < 4; ++channel)
                for (DWORD b = 0; b < ImplSize(entries[channel].intensityWidth); ++b)
                {
                    BYTE value = 0;
                    // The result is checked because value starts at 0, and a failed read would
                    // otherwise pass for an unlit byte. For channel 3 the loop reads two bytes,
                    // and both must be 255 in its own step.
                    ASSERT_EQ(look->GetDataByte(entries[channel].intensityOffset + b, &value), S_OK);
                    EXPECT_EQ(value, channel == c.stepChannels[s] ? 255 : 0)
                        << c.name << ", step " << s << ", channel " << channel << ", byte " << b;
                }
        }
        Undo(chase.get());
        effects->GetCount(&count);
        EXPECT_EQ(count, before) << c.name << ": undone";
    }
    // The fixture goes last, after every chase built on its channel has been undone.
    Undo(addWide.get());
}

} // namespace
