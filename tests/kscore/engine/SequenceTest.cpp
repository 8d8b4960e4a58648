// Sequences and their steps: stepping forwards, backwards and at random with pause, divisor and loop; the
// times that steps inherit; the look on the fader; copies; the record read back through the effect class;
// leaving the step source when the sequence goes; and stepping while another thread edits the steps.

#include "kscore/engine/Sequence.h"
#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/EffectClass.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Schedular.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/ChannelMap.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Fixture that puts a hand-driven clock, the fader pool and the scheduler behind a small channel
// map, so a fade moves only when a test advances the clock and ticks the pool. Sequences from
// MakeSequence and scenes from Look are also held here, which keeps them alive past the test body
// until TearDown.
class SequenceTest : public ModelTest
{
protected:
    SequenceTest()
    {
        // Both services have to be on the map before the first CreateSequence, which receives
        // nothing but the map and a name: a new sequence schedules its own step source at once.
        // The member initialisers have already run here, so pool, schedular and map exist.
        map->autoFades = COMPtr<IAutoFadeAllocator>(pool.get());
        map->schedular = COMPtr<ISchedular>(schedular.get());
    }

    // A sequence with count steps; step k's look has channel k at full.
    COMPtr<Sequence> MakeSequence(DWORD count, const char *name = "Chase")
    {
        COMPtr<Sequence> sequence(CreateSequence(map.get(), ORX::String(name)));
        // A count of 0 gives an empty sequence, which the tests use when they add steps with times
        // of their own. The step number doubles as the channel index, and the tests keep it below
        // the 4 passed to MakeDimmerMap.
        for (DWORD k = 0; k < count; ++k)
            EXPECT_EQ(sequence->AppendStep(Look(k)), S_OK);
        // Registered so that TearDown calls ReleaseReferences on it; a sequence created without
        // this helper has to be let go by its test.
        made.push_back(sequence);
        return sequence;
    }

    // Returns a plain pointer to a new scene with one channel at full. The reference in looks
    // keeps it valid for the rest of the test, and the order of calls gives each scene its
    // position there, which the copy test uses to find the original look of a step.
    ILightSource *Look(DWORD channel)
    {
        COMPtr<Scene> scene(CreateScene(map.get()));
        scene->SetLevelByIndex(channel, 255);
        looks.push_back(scene);
        return static_cast<ILightSource *>(scene.get());
    }

    // Runs while the map, pool and scheduler are still alive, so the sequences give up their
    // references before the members are destroyed.
    void TearDown() override
    {
        for (const COMPtr<Sequence> &sequence : made)
            sequence->ReleaseReferences();
    }

    // Declaration order matters: the pool is constructed with the clock, so the clock must come
    // first. Destruction runs the other way, so looks and sequences go before the map and the
    // services, and the clock goes last.
    FakeClock clock{1'000'000};
    COMPtr<AutoFaderAllocator> pool = COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock));
    COMPtr<Schedular> schedular = COMPtr<Schedular>::adopt(new Schedular);
    COMPtr<FakeChannelMap> map = MakeDimmerMap(4);
    std::vector<COMPtr<Sequence>> made;
    std::vector<COMPtr<Scene>> looks;
};

TEST_F(SequenceTest, StepsByDirectionPauseDivisorAndLoop)
{
    // Operations: s a source's step, f and b a step forwards and backwards at once, r a restart,
    // p a pause, u an unpause. The index is the sequence's after each operation.
    struct Case
    {
        const char *name;
        DWORD steps;
        DWORD direction;
        bool loop;
        DWORD divisor;
        std::string operations;
        std::vector<LONG> indices;
    };
    // Direction 0 runs forwards and 1 backwards. A divisor of n lets one source step through and
    // then swallows n: with 2, steps 1 and 4 move the sequence and 2, 3, 5 and 6 do not, giving 1,
    // 1, 1, 2, 2, 2. Each row needs as many indices as it has operations.
    const Case cases[] = {
        {"no steps ignores everything", 0, 0, false, 0, "sfbr", {0, 0, 0, 0}},
        {"the first step forwards goes to step 1", 3, 0, true, 0, "s", {1}},
        {"looping forwards wraps to step 0", 3, 0, true, 0, "sss", {1, 2, 0}},
        {"not looping stops on the last step", 3, 0, false, 0, "ssss", {1, 2, 2, 2}},
        {"a restart of a non-looping forward sequence goes to step 0", 3, 0, false, 0, "ssr", {1, 2, 0}},
        {"a restart of a looping sequence changes nothing", 3, 0, true, 0, "sr", {1, 1}},
        {"backwards wraps to the last step", 3, 1, true, 0, "sss", {2, 1, 0}},
        {"backwards without loop stays on step 0", 3, 1, false, 0, "s", {0}},
        {"a restart of a non-looping backward sequence goes to the last step", 3, 1, false, 0, "r", {2}},
        {"divisor 2: one move, then two source steps skipped", 4, 0, true, 2, "ssssss", {1, 1, 1, 2, 2, 2}},
        {"two pauses and one unpause stay paused", 3, 0, true, 0, "ppusus", {0, 0, 0, 0, 0, 1}},
        {"steps at once ignore pause and divisor", 3, 0, true, 5, "pffb", {0, 1, 2, 1}},
        {"backward at once wraps", 3, 0, true, 0, "b", {2}},
        {"direction 3 does nothing", 3, 3, true, 0, "ss", {0, 0}},
    };
    for (const Case &c : cases)
    {
        // A new sequence for each row starts at index 0 with no pause and no running countdown, so
        // the rows do not depend on each other.
        COMPtr<Sequence> sequence = MakeSequence(c.steps);
        sequence->SetDirection(c.direction);
        sequence->SetLoop(c.loop);
        sequence->SetDivisor(c.divisor);
        std::vector<LONG> indices;
        for (char op : c.operations)
        {
            switch (op)
            {
            case 's':
                sequence->Step();
                break;
            case 'f':
                sequence->StepForward();
                break;
            case 'b':
                sequence->StepBackward();
                break;
            case 'r':
                static_cast<ILightSource *>(sequence.get())->Restart();
                break;
            case 'p':
                sequence->Pause();
                break;
            case 'u':
                sequence->Unpause();
                break;
            }
            // Recorded after every operation, also after those that must change nothing, so a move
            // at the wrong moment shows even if the final index is right.
            indices.push_back(sequence->CurrentIndex());
        }
        EXPECT_EQ(indices, c.indices) << c.name;
    }
}

// Pausing is counted, not switched: two pauses and one unpause leave a count of one, so the
// sequence still reports itself paused until the second unpause.
TEST_F(SequenceTest, PausesNestAndAreReported)
{
    COMPtr<Sequence> sequence = MakeSequence(2);
    // Starts at a nonzero value, so the check for 0 passes only if IsPaused really writes its
    // result.
    WORD paused = 1;
    sequence->IsPaused(&paused);
    EXPECT_EQ(paused, 0);
    sequence->Pause();
    sequence->Pause();
    sequence->Unpause();
    sequence->IsPaused(&paused);
    // The paused state is reported with all 16 bits set, not as 1, so callers should test for
    // nonzero instead of comparing with 1.
    EXPECT_EQ(paused, 0xFFFF);
    sequence->Unpause();
    sequence->IsPaused(&paused);
    EXPECT_EQ(paused, 0);
}

TEST_F(SequenceTest, ARandomStepTakesTheDrawScaledToTheStepsAndStaysInRange)
{
    struct Case
    {
        DWORD draw;
        LONG index;
    };
    // Three steps: (r x 3) / 32767.
    const Case cases[] = {{0, 0}, {10922, 0}, {10923, 1}, {21845, 2}, {32766, 2}, {32767, 2}, {40000, 2}};
    // The draws sit on the edges of the integer division: 10922 x 3 = 32766 gives 0, 10923 x 3 =
    // 32769 gives 1, and 21845 x 3 = 65535 gives 2. Draws of 32767 and 40000 both work out as 3,
    // one past the end, and must be held at the last step, 2.
    COMPtr<Sequence> sequence = MakeSequence(3);
    sequence->SetDirection(ISequence::kRandom);
    for (const Case &c : cases)
    {
        // The draw is replaced for every row, so each Step sees exactly the listed value. The
        // index depends on the draw alone, not on the step the sequence was on before.
        sequence->SetRandomDraw([&c] { return c.draw; });
        sequence->Step();
        EXPECT_EQ(sequence->CurrentIndex(), c.index) << "draw " << c.draw;
    }

    // The seeded draw stays within the steps and reaches each of them.
    sequence->SetRandomDraw(Sequence::SeededDraw(7));
    // The range is asserted before each insert, so a set of three entries can only be 0, 1 and 2,
    // which means every step was reached.
    std::set<LONG> reached;
    for (int i = 0; i < 200; ++i)
    {
        sequence->Step();
        const LONG index = sequence->CurrentIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        reached.insert(index);
    }
    EXPECT_EQ(reached.size(), 3u);
    // The upper bound is inclusive: a draw may equal kRandomMax, which is why the scaling needs
    // the limit on the last step.
    const Sequence::RandomDraw draw = Sequence::SeededDraw(11);
    for (int i = 0; i < 1000; ++i)
        ASSERT_LE(draw(), Sequence::kRandomMax);
}

TEST_F(SequenceTest, StepsMadeWithTheSequencesTimesFollowThem)
{
    COMPtr<Sequence> sequence = MakeSequence(0);
    // The times have to be in place before the steps are added, because a step counts as following
    // when the times it is given match those of the sequence.
    sequence->SetTiming(1, 2000, 3000);
    struct Case
    {
        const char *name;
        DWORD first, up, down;
        // After the sequence's times change to 1, 500, 3000.
        DWORD laterFirst, laterUp, laterDown;
    };
    // Only the up time changes later, from 2000 to 500, so it is the value that tells the rows
    // apart: the first row moves to 500, the second keeps its 750, and the third keeps 0xFFFFFFFF
    // in all three places.
    const Case cases[] = {
        {"all equal follow", 1, 2000, 3000, 1, 500, 3000},
        {"an own up time stays", 1, 750, 3000, 1, 750, 3000},
        {"recorded steps keep their own values", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
         0xFFFFFFFF},
    };
    // Index -1 appends, so the steps end up in the order of the table and can be read back below
    // by row number.
    for (const Case &c : cases)
        ASSERT_EQ(sequence->AddStep(-1, ORX::String(c.name), c.first, c.up, c.down, Look(0)), S_OK) << c.name;
    sequence->SetTiming(1, 500, 3000);
    COMPtr<IContainer> steps;
    ASSERT_EQ(sequence->GetSteps(steps.put()), S_OK);
    for (DWORD i = 0; i < std::size(cases); ++i)
    {
        const Case &c = cases[i];
        COMPtr<ISequenceStep> step;
        ASSERT_EQ(steps->GetItemAs(i, ISequenceStep::iid, step.putVoid()), S_OK);
        DWORD first = 0, up = 0, down = 0;
        step->GetTiming(&first, &up, &down);
        EXPECT_EQ(first, c.laterFirst) << c.name;
        EXPECT_EQ(up, c.laterUp) << c.name;
        EXPECT_EQ(down, c.laterDown) << c.name;
        ORX::String name;
        step->GetName(&name);
        EXPECT_EQ(name.narrow(), c.name) << "a step's name is its look's";
    }
}

// The action carries the whole insert: Do puts the new step between the two existing ones and Undo
// takes it out again, so the count goes from 2 to 3 and back to 2.
TEST_F(SequenceTest, AddStepIsTheUndoableInsertAtTheIndex)
{
    COMPtr<Sequence> sequence = MakeSequence(2);
    COMPtr<IAction> add = sequence->CreateAddStepAction(1, ORX::String("Middle"), 0, 0, 0, Look(3));
    ASSERT_TRUE(add);
    EXPECT_EQ(NarrowNameOf(add.get()), "Add Sequence Step");
    ASSERT_EQ(Do(add.get()), S_OK);
    COMPtr<IContainer> steps;
    sequence->GetSteps(steps.put());
    DWORD count = 0;
    steps->GetCount(&count);
    EXPECT_EQ(count, 3u);
    COMPtr<ISequenceStep> middle;
    steps->GetItemAs(1, ISequenceStep::iid, middle.putVoid());
    ORX::String name;
    middle->GetName(&name);
    EXPECT_EQ(name, ORX::String("Middle"));
    // The sequence steps through the inserted look.
    sequence->Step();
    EXPECT_EQ(sequence->CurrentIndex(), 1);
    Undo(add.get());
    // The container is not fetched again after the undo. It is a live view of the steps, so the
    // same pointer shows the removal.
    steps->GetCount(&count);
    EXPECT_EQ(count, 2u);
    // A step must have a look: a null light source is refused with E_POINTER.
    EXPECT_EQ(sequence->AddStep(-1, ORX::String("None"), 0, 0, 0, nullptr), E_POINTER);
}

// Drives one fade by hand. The step moves the sequence to index 1, whose look has channel 1 at
// full, and the output is read half way through the up time and at its end.
TEST_F(SequenceTest, AStepFadesToItsLookOverTheSequencesUpTime)
{
    COMPtr<Sequence> sequence = MakeSequence(3);
    sequence->SetTiming(1, 1000, 0);
    COMPtr<CountingObserver> observer(new CountingObserver);
    sequence->AddObserver(observer.get());
    sequence->Step();
    EXPECT_GT(observer->changes, 0) << "a step tells the observers";
    // Fetches the output anew at each call, so every check sees the values left by the latest
    // tick.
    auto level = [&](DWORD channel) { return sequence->GetOutput()->Values()[channel]; };
    // An up time of 1000 takes 1'000'000 on the clock, so this is half of it and channel 1 should
    // be near 255 / 2 = 127. The tick has to follow the advance, as the pool is what carries the
    // new time into the levels.
    clock.Advance(500'000);
    pool->Tick();
    EXPECT_NEAR(level(1), 127, 2) << "half way up";
    clock.Advance(500'000);
    pool->Tick();
    EXPECT_EQ(level(1), 255);
    EXPECT_EQ(level(0), 0);
    // The sequence outlives this test body through the fixture, while the observer is a local, so
    // it is taken off the sequence first.
    sequence->RemoveObserver(observer.get());
}

// Compares a clone with its original, then changes one side to show what they share. The settings
// and the followed times are copied by value, looks and the own source are duplicated, and a
// chosen source is shared.
TEST_F(SequenceTest, ACopyKeepsSettingsTimesAndStepsThatFollowTheCopy)
{
    COMPtr<Sequence> sequence = MakeSequence(0);
    sequence->SetTiming(1, 400, 600);
    // This step is given the times of the sequence and so follows them; the next one differs in
    // its up time, 900 against 400, and stays on its own values.
    sequence->AddStep(-1, ORX::String("Follows"), 1, 400, 600, Look(0));
    sequence->AddStep(-1, ORX::String("Own"), 1, 900, 600, Look(1));
    sequence->SetDirection(ISequence::kBackwards);
    sequence->SetLoop(false);
    sequence->SetDivisor(3);

    COMPtr<IUnknown> made;
    ASSERT_EQ(static_cast<IClonable *>(sequence.get())->Clone(made.put()), S_OK);
    COMPtr<ISequence> copy = QueryAs<ISequence>(made.get());
    ASSERT_TRUE(copy);
    DWORD first = 0, up = 0, down = 0;
    copy->GetTiming(&first, &up, &down);
    EXPECT_EQ(std::vector<DWORD>({first, up, down}), std::vector<DWORD>({1, 400, 600}))
        << "a copied chase keeps its times";
    DWORD value = 0;
    copy->GetDirection(&value);
    EXPECT_EQ(value, ISequence::kBackwards);
    copy->GetDivisor(&value);
    EXPECT_EQ(value, 3u);
    EXPECT_FALSE(copy->GetLoop());
    EXPECT_EQ(copy->GetName(), ORX::String("Chase"));

    // The copied steps have looks of their own and follow the copy's times where they followed before.
    copy->SetTiming(1, 50, 600);
    COMPtr<IContainer> steps;
    copy->GetSteps(steps.put());
    struct Case
    {
        DWORD index;
        const char *name;
        DWORD up;
    };
    const Case cases[] = {{0, "Follows", 50}, {1, "Own", 900}};
    for (const Case &c : cases)
    {
        COMPtr<ISequenceStep> step;
        ASSERT_EQ(steps->GetItemAs(c.index, ISequenceStep::iid, step.putVoid()), S_OK) << c.name;
        step->GetTiming(&first, &up, &down);
        EXPECT_EQ(up, c.up) << c.name;
        ORX::String name;
        step->GetName(&name);
        EXPECT_EQ(name.narrow(), c.name);
        // Works because each Look call above added one scene, in step order, so looks[0] and
        // looks[1] are the looks of the original's two steps.
        EXPECT_NE(step->GetLightSource(), static_cast<ILightSource *>(looks[c.index].get())) << c.name;
    }

    // The copy runs from a clone of the original's own source, or from the same chosen source.
    COMPtr<IStepSource> own, copiedOwn, chosen;
    sequence->GetDefaultStepSource(own.put());
    copy->GetDefaultStepSource(copiedOwn.put());
    EXPECT_NE(own.get(), copiedOwn.get());
    copy->GetStepSource(chosen.put());
    EXPECT_FALSE(chosen) << "the copy runs from its own source";
    COMPtr<PeriodicStepSource> periodic =
        PeriodicStepSource::Create(ORX::String("Periodic 1"), nullptr, 1000, 0x80000006);
    // The first copy was made before this call and keeps running from its own source. Only a clone
    // made from here on takes over the periodic one.
    sequence->SetStepSource(static_cast<IStepSource *>(periodic.get()));
    COMPtr<IUnknown> second;
    static_cast<IClonable *>(sequence.get())->Clone(second.put());
    QueryAs<ISequence>(second.get())->GetStepSource(chosen.put());
    EXPECT_EQ(chosen.get(), static_cast<IStepSource *>(periodic.get()));
    // The two sinks are the original and the second clone.
    EXPECT_EQ(periodic->SinkCount(), 2u);
    // Clones are not in made, so they are released by hand. Only the second one was a sink of the
    // periodic source, which takes the count from 2 to 1; the original stays attached until
    // TearDown.
    QueryAs<IObjectLifeTime>(made.get())->ReleaseReferences();
    QueryAs<IObjectLifeTime>(second.get())->ReleaseReferences();
    EXPECT_EQ(periodic->SinkCount(), 1u);
    periodic->ReleaseReferences();
}

// Checks that dropping the last outside reference is enough to take a sequence apart: neither the
// source it was attached to nor the scheduler may keep it alive, and no ReleaseReferences call
// helps it along.
TEST_F(SequenceTest, ASequenceThatNobodyHoldsLeavesItsSourcesAndTheScheduler)
{
    COMPtr<PeriodicStepSource> periodic =
        PeriodicStepSource::Create(ORX::String("Periodic 2"), nullptr, 1000, 0x80000005);
    // Taken before the sequence exists, so the checks compare against whatever was scheduled
    // already.
    const std::size_t scheduled = schedular->EntryCount();
    {
        // Created directly because MakeSequence would keep a reference in made. The pointers to
        // its sources are declared inside the block too, so nothing here holds its own source once
        // the block ends.
        COMPtr<ISequence> sequence(CreateSequence(map.get(), ORX::String("Gone")));
        EXPECT_EQ(schedular->EntryCount(), scheduled + 1) << "its own source is scheduled";
        COMPtr<IStepSource> own;
        sequence->GetDefaultStepSource(own.put());
        EXPECT_EQ(static_cast<PeriodicStepSource *>(own.get())->SinkCount(), 1u);
        // Choosing a source moves the sequence's sink from its own source to the chosen one. It is
        // attached to one of the two at a time, otherwise each would step it.
        sequence->SetStepSource(static_cast<IStepSource *>(periodic.get()));
        EXPECT_EQ(static_cast<PeriodicStepSource *>(own.get())->SinkCount(), 0u);
        EXPECT_EQ(periodic->SinkCount(), 1u);
        COMPtr<IStepSource> current;
        sequence->GetStepSource(current.put());
        EXPECT_EQ(current.get(), static_cast<IStepSource *>(periodic.get()));
    }
    EXPECT_EQ(periodic->SinkCount(), 0u) << "the source no longer keeps the sequence";
    EXPECT_EQ(schedular->EntryCount(), scheduled) << "its own source left the scheduler";
    // With the sequence gone, a step of its former source must find no sink left to call.
    periodic->Step();
    periodic->ReleaseReferences();
}

TEST_F(SequenceTest, TheFacesOfASequence)
{
    COMPtr<Sequence> sequence = MakeSequence(1);
    ORX::String text;
    static_cast<ISubScene *>(sequence.get())->GetTypeName(&text);
    EXPECT_EQ(text, ORX::String("Sequence"));
    EXPECT_EQ(static_cast<ISubScene *>(sequence.get())->GetTypeWord(), 0x80000001u);
    EXPECT_EQ(static_cast<IKSObject *>(sequence.get())->GetObjectType(), 2);
    EXPECT_EQ(sequence->GetUseCount(), 0);
    COMPtr<Scene> target(CreateScene(map.get()));
    // The use count goes from 0 to 1 here because capturing at a level makes the sequence a child
    // of the target scene.
    ASSERT_EQ(sequence->Capture(200, static_cast<IScene *>(target.get()), 0), S_OK);
    EXPECT_EQ(sequence->GetUseCount(), 1) << "a capture hangs the sequence under the target";
    EXPECT_TRUE(target->HasChildren());
    // The sink is another interface of the same object, so a step through it changes the index
    // that the sequence itself reports.
    COMPtr<IStepSink> sink = QueryAs<IStepSink>(static_cast<ISequence *>(sequence.get()));
    ASSERT_TRUE(sink);
    sink->Step();
    EXPECT_EQ(sequence->CurrentIndex(), 0) << "one step: wrapped back to the only step";
    COMPtr<INameableObject> nameable = QueryAs<INameableObject>(static_cast<ISequence *>(sequence.get()));
    ASSERT_TRUE(nameable);
    ORX::String renamed("Wave");
    COMPtr<IAction> rename(nameable->MakeRenameAction(&renamed));
    ASSERT_EQ(Do(rename.get()), S_OK);
    EXPECT_EQ(sequence->GetName(), renamed);
    Undo(rename.get());
    EXPECT_EQ(sequence->GetName(), ORX::String("Chase"));
}

// Steps arrive on another thread while this one adds and removes steps and changes the settings.
TEST_F(SequenceTest, StepsOnAnotherThreadWhileTheStepsAreEdited)
{
    COMPtr<Sequence> sequence = MakeSequence(2);
    COMPtr<IStepSource> own;
    sequence->GetDefaultStepSource(own.put());
    std::atomic<bool> stop{false};
    // Steps go through the own source, the path a running sequence uses, and reach the sequence as
    // its sink. Up to the join, no check may leave the test early: destroying a std::thread that
    // is still joinable ends the process.
    std::thread stepper([&] {
        while (!stop.load())
            own->Step();
    });
    COMPtr<IContainer> steps;
    sequence->GetSteps(steps.put());
    for (int i = 0; i < 300; ++i)
    {
        sequence->AppendStep(Look(static_cast<DWORD>(i % 4)));
        // Cycles through directions 0, 1 and 2 so the stepping thread meets each kind of move
        // while the list changes.
        sequence->SetDirection(static_cast<DWORD>(i % 3));
        // Every second pass removes the first step, which shifts the position of all the others
        // under the stepping thread. An append always comes first, so the sequence never drops
        // below its two starting steps.
        if (i % 2)
            steps->Delete(0);
    }
    stop.store(true);
    stepper.join();
    DWORD count = 0;
    steps->GetCount(&count);
    // 2 steps at the start, 300 appended and 150 deleted on the odd passes leave 152.
    EXPECT_EQ(count, 152u);
    EXPECT_LE(sequence->CurrentIndex(), 152);
}

// Fixture for saving and reading back. It works on a real ChannelMap instead of the dimmer map,
// and also tracks the sequences that come out of a stream, because nobody else releases them.
class SequenceRecordTest : public SequenceTest
{
protected:
    void SetUp() override
    {
        SequenceTest::SetUp();
        RegisterModelTestClasses();
        // The real map gets the same pool and scheduler as the base fixture's map. This must
        // happen before a sequence is created or read on it, as each one has its own source to
        // schedule.
        real->SetPlaybackServices(pool.get(), schedular.get());
    }

    static Bytes Complete(IUnknown *object)
    {
        COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(object);
        EXPECT_TRUE(persist);
        return WrittenCompleteStream([&](IBinOutStream *stream) { EXPECT_EQ(persist->Save(stream), S_OK); });
    }

    // The sequence read from the complete stream through the sequence's effect class, with the show's
    // channel map and the step source known under its identity.
    COMPtr<ISequence> Read(const Bytes &stream, IStepSource *known = nullptr, DWORD identity = 0)
    {
        MappedInput input(stream, ChannelMap::kObjectId, static_cast<IChannelMap *>(real.get()));
        EXPECT_TRUE(input.opened);
        // The record names a chosen source by identity only, so the object has to be in the
        // reader's map before the sequence is read; otherwise the reference cannot be resolved.
        if (known)
            input.reader.ObjectMap()->Add(identity, known);
        COMPtr<EffectClass> sequences(EffectClass::MakeSequenceClass());
        COMPtr<IPersistObject> read;
        EXPECT_EQ(sequences->CreateFromStream(Sequence::SequenceClassId(), input.reader.Stream(), read.put()),
                  S_OK);
        COMPtr<ISequence> sequence = QueryAs<ISequence>(read.get());
        // Gives back null if nothing was read, so callers assert on the result before using it.
        if (sequence)
            readSequences.push_back(sequence);
        return sequence;
    }

    // A sequence whose settings differ from the defaults: no loop, random, divisor 2 and a period
    // of 2500, against loop, forwards, 0 and 1000. A field lost on the way through a record
    // therefore shows. The steps have up times 0, 200 and 400, and levels 100 to 102 on channels 0
    // to 2.
    COMPtr<Sequence> MakeStored()
    {
        COMPtr<Sequence> sequence(CreateSequence(real.get(), ORX::String("Stored")));
        made.push_back(sequence);
        sequence->SetTiming(1, 700, 800);
        for (DWORD k = 0; k < 3; ++k)
        {
            COMPtr<Scene> look(CreateScene(real.get()));
            look->SetDataByte(k, static_cast<BYTE>(100 + k));
            // The look is a local that goes at the end of each pass, so the step has to hold its
            // own reference to it.
            sequence->AddStep(-1, ORX::String("Step " + std::to_string(k)), 1, 200 * k, 300,
                              static_cast<ILightSource *>(look.get()));
        }
        sequence->SetLoop(false);
        sequence->SetDirection(ISequence::kRandom);
        sequence->SetDivisor(2);
        COMPtr<IStepSource> own;
        sequence->GetDefaultStepSource(own.put());
        static_cast<PeriodicStepSource *>(own.get())->PeriodAdjuster().SetClampedTime(2500);
        return sequence;
    }

    void TearDown() override
    {
        for (const COMPtr<ISequence> &sequence : readSequences)
            QueryAs<IObjectLifeTime>(sequence.get())->ReleaseReferences();
        SequenceTest::TearDown();
    }

    COMPtr<ChannelMap> real{new ChannelMap};
    std::vector<COMPtr<ISequence>> readSequences;
};

// The record written field by field as a version-6 or version-7 record lays them out: version 7 is
// version 6 with its own word and the divisor after the own source's form.
Bytes RecordOf(Sequence &sequence, DWORD version)
{
    COMPtr<IContainer> steps;
    sequence.GetSteps(steps.put());
    COMPtr<IStepSource> own;
    sequence.GetDefaultStepSource(own.put());
    DWORD direction = 0, divisor = 0, first = 0, up = 0, down = 0;
    sequence.GetDirection(&direction);
    sequence.GetDivisor(&divisor);
    sequence.GetTiming(&first, &up, &down);
    // Writes each field by hand instead of calling the sequence's Save, so a changed order or
    // width there shows up as a difference. It takes no account of a chosen step source and so
    // matches only sequences that run from their own. The first of the three times is fetched but
    // has no place in the record.
    return WrittenCompleteStream([&](IBinOutStream *stream) {
        stream->WriteUInt32(version);
        sequence.WriteModulators(stream);
        stream->WriteObject(steps.get());
        stream->WriteUInt32(up);
        stream->WriteUInt32(down);
        stream->WriteObjectVersion(nullptr);
        WriteString(stream, sequence.GetName());
        stream->WriteUInt8(sequence.GetLoop() ? 1 : 0);
        stream->WriteUInt32(direction);
        QueryAs<IPersistObject>(own.get())->Save(stream);
        if (version >= 7)
            stream->WriteUInt32(divisor);
    });
}

TEST_F(SequenceRecordTest, TheRecordIsVersion7WithTheDivisorLastAndItsRunningStateIsNotKept)
{
    COMPtr<Sequence> stored = MakeStored();
    const Bytes written = Complete(static_cast<ISequence *>(stored.get()));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written, RecordOf(*stored.get(), 7));
    // Only the divisor word tells two records apart whose sequences differ in their divisor alone.
    stored->SetDivisor(0x01020304);
    const Bytes other = Complete(static_cast<ISequence *>(stored.get()));
    ASSERT_EQ(other.size(), written.size());
    // With 2 replaced by 0x01020304 all four bytes of the word change, so the first difference is
    // the start of the divisor. The word is stored low byte first: 02 00 00 00 against 04 03 02
    // 01.
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < written.size(); ++i)
        if (written[i] != other[i])
            differ.push_back(i);
    ASSERT_FALSE(differ.empty());
    const std::size_t at = differ.front();
    // Keeps the four-byte ranges below inside the stream.
    ASSERT_LE(at + 4, written.size());
    EXPECT_EQ(Bytes(written.begin() + at, written.begin() + at + 4), (Bytes{0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(other.begin() + at, other.begin() + at + 4), (Bytes{0x04, 0x03, 0x02, 0x01}));
    EXPECT_LT(differ.back(), at + 4);
    // Back to 2, because the countdown checks below count on two skipped steps after each move.
    stored->SetDivisor(2);

    // Stepped, counting down and paused: none of it is in the record.
    stored->SetDirection(ISequence::kForwards);
    // The first step moves to index 1 and the second is swallowed by the divisor, which leaves the
    // countdown half way with one more step to skip.
    stored->Step();
    stored->Step();
    stored->Pause();
    ASSERT_EQ(stored->CurrentIndex(), 1);
    EXPECT_EQ(Complete(static_cast<ISequence *>(stored.get())), RecordOf(*stored.get(), 7));
    COMPtr<ISequence> read = Read(Complete(static_cast<ISequence *>(stored.get())));
    ASSERT_TRUE(read);
    WORD paused = 1;
    read->IsPaused(&paused);
    EXPECT_EQ(paused, 0) << "the pause count is not kept";
    auto *readSequence = static_cast<Sequence *>(read.get());
    EXPECT_EQ(readSequence->CurrentIndex(), 0) << "the current index is not kept";
    // No countdown came with it: the first step of the source moves the sequence, then two are skipped.
    std::vector<LONG> indices;
    for (int k = 0; k < 4; ++k)
    {
        read->Step();
        indices.push_back(readSequence->CurrentIndex());
    }
    // Had the countdown come along, the first step would have been skipped and the list would
    // begin with 0.
    EXPECT_EQ(indices, (std::vector<LONG>{1, 1, 1, 2}));
}

TEST_F(SequenceRecordTest, AVersion7SequenceReadsBackThroughItsClassByteForByte)
{
    COMPtr<Sequence> stored = MakeStored();
    const Bytes first = Complete(static_cast<ISequence *>(stored.get()));
    ASSERT_FALSE(first.empty());
    COMPtr<ISequence> read = Read(first);
    ASSERT_TRUE(read);
    // Reading and saving again has to give the same bytes; the checks after it confirm that the
    // values also arrive where the getters look for them.
    EXPECT_EQ(Complete(read.get()), first);

    EXPECT_EQ(read->GetName(), ORX::String("Stored"));
    EXPECT_FALSE(read->GetLoop());
    DWORD value = 0, first0 = 0, up = 0, down = 0;
    read->GetDirection(&value);
    EXPECT_EQ(value, ISequence::kRandom);
    read->GetDivisor(&value);
    EXPECT_EQ(value, 2u);
    // The first time is fetched but not compared, since the sequence's record does not hold it.
    read->GetTiming(&first0, &up, &down);
    EXPECT_EQ(up, 700u);
    EXPECT_EQ(down, 800u);
    COMPtr<IStepSource> source, own;
    read->GetStepSource(source.put());
    EXPECT_FALSE(source);
    read->GetDefaultStepSource(own.put());
    EXPECT_EQ(static_cast<PeriodicStepSource *>(own.get())->PeriodMs(), 2500u);
    COMPtr<IContainer> steps;
    read->GetSteps(steps.put());
    DWORD count = 0;
    steps->GetCount(&count);
    ASSERT_EQ(count, 3u);
    for (DWORD k = 0; k < count; ++k)
    {
        COMPtr<ISequenceStep> step;
        ASSERT_EQ(steps->GetItemAs(k, ISequenceStep::iid, step.putVoid()), S_OK);
        step->GetTiming(&first0, &up, &down);
        EXPECT_EQ(up, 200 * k) << k;
        EXPECT_EQ(down, 300u) << k;
        ORX::String name;
        step->GetName(&name);
        EXPECT_EQ(name.narrow(), "Step " + std::to_string(k));
        BYTE level = 0;
        QueryAs<IScene>(step->GetLightSource())->GetDataByte(k, &level);
        EXPECT_EQ(level, 100 + k);
    }
}

// A chosen source is not written into the sequence's record as an object of its own. Reading looks
// up its identity, so the result depends on whether the reader's map knows it.
TEST_F(SequenceRecordTest, TheStepSourceIsStoredAsAReferenceToTheShowsSource)
{
    COMPtr<Sequence> stored = MakeStored();
    COMPtr<PeriodicStepSource> periodic =
        PeriodicStepSource::Create(ORX::String("Periodic 1"), nullptr, 1000, 0x80000006);
    IStepSource *face = static_cast<IStepSource *>(periodic.get());
    stored->SetStepSource(face);
    const Bytes first = Complete(static_cast<ISequence *>(stored.get()));
    // The identity is the one the source was created with. The pointer check below then shows that
    // the very same object was attached, not a copy.
    COMPtr<ISequence> read = Read(first, face, 0x80000006);
    ASSERT_TRUE(read);
    COMPtr<IStepSource> source;
    read->GetStepSource(source.put());
    EXPECT_EQ(source.get(), face);
    EXPECT_EQ(Complete(read.get()), first);

    // A source the show does not know: the sequence runs from its own.
    COMPtr<ISequence> unknown = Read(first);
    // An unknown source does not make the read fail.
    ASSERT_TRUE(unknown);
    unknown->GetStepSource(source.put());
    EXPECT_FALSE(source);
    // The stored sequence leaves the periodic source before that source is released.
    stored->SetStepSource(nullptr);
    periodic->ReleaseReferences();
}

TEST_F(SequenceRecordTest, OlderVersionsReadWithDefaultsAndNewerAreRefused)
{
    COMPtr<Sequence> stored = MakeStored();
    COMPtr<IContainer> steps;
    stored->GetSteps(steps.put());
    // Version 1: the modulators, the steps and the two times alone.
    const Bytes version1 = WrittenCompleteStream([&](IBinOutStream *stream) {
        stream->WriteUInt32(1);
        stored->WriteModulators(stream);
        stream->WriteObject(steps.get());
        stream->WriteUInt32(650);
        stream->WriteUInt32(750);
    });
    COMPtr<ISequence> read = Read(version1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), ORX::String()) << "no name stored";
    EXPECT_TRUE(read->GetLoop());
    // Starts at a value that is no expected direction, so the check proves that GetDirection wrote
    // 0 for forwards itself.
    DWORD direction = 9, first = 0, up = 0, down = 0;
    read->GetDirection(&direction);
    EXPECT_EQ(direction, ISequence::kForwards);
    read->GetTiming(&first, &up, &down);
    EXPECT_EQ(up, 650u);
    EXPECT_EQ(down, 750u);
    COMPtr<IStepSource> source, own;
    read->GetStepSource(source.put());
    EXPECT_FALSE(source);
    read->GetDefaultStepSource(own.put());
    EXPECT_EQ(static_cast<PeriodicStepSource *>(own.get())->PeriodMs(), 1000u);
    COMPtr<IContainer> readSteps;
    read->GetSteps(readSteps.put());
    DWORD count = 0;
    readSteps->GetCount(&count);
    EXPECT_EQ(count, 3u);

    // Version 6: everything but the divisor, which reads as 0, so the sequence steps on every source step.
    const Bytes version6 = RecordOf(*stored.get(), 6);
    COMPtr<ISequence> read6 = Read(version6);
    ASSERT_TRUE(read6);
    DWORD divisor = 9;
    read6->GetDivisor(&divisor);
    EXPECT_EQ(divisor, 0u);
    read6->GetDirection(&direction);
    EXPECT_EQ(direction, ISequence::kRandom);
    EXPECT_FALSE(read6->GetLoop());
    EXPECT_EQ(read6->GetName(), ORX::String("Stored"));
    read6->GetDefaultStepSource(own.put());
    EXPECT_EQ(static_cast<PeriodicStepSource *>(own.get())->PeriodMs(), 2500u);
    // The stored direction is random, which would make the indices unpredictable.
    read6->SetDirection(ISequence::kForwards);
    std::vector<LONG> indices;
    for (int k = 0; k < 3; ++k)
    {
        read6->Step();
        indices.push_back(static_cast<Sequence *>(read6.get())->CurrentIndex());
    }
    // With divisor 0 no step is skipped: 0 to 1, 1 to 2, then 2 stays because the loop is off and
    // it is the last of three steps.
    EXPECT_EQ(indices, (std::vector<LONG>{1, 2, 2})) << "every step moves it, up to the last (no loop)";
    // Saved again, it is a version-7 record with divisor 0.
    read6->SetDirection(ISequence::kRandom);
    EXPECT_EQ(Complete(read6.get()), RecordOf(*static_cast<Sequence *>(read6.get()), 7));
    EXPECT_NE(Complete(read6.get()), RecordOf(*static_cast<Sequence *>(read6.get()), 6));

    // Holds nothing but the version word, so the refusal has to come from that word, before any
    // other field is read.
    const Bytes version8 = WrittenCompleteStream([&](IBinOutStream *stream) { stream->WriteUInt32(8); });
    // Set up here instead of through Read, which expects the load to succeed, while this call has
    // to throw.
    MappedInput input(version8, ChannelMap::kObjectId, static_cast<IChannelMap *>(real.get()));
    COMPtr<EffectClass> sequences(EffectClass::MakeSequenceClass());
    COMPtr<IPersistObject> none;
    EXPECT_THROW(sequences->CreateFromStream(Sequence::SequenceClassId(), input.reader.Stream(), none.put()),
                 NeedAppUpdate);
}

} // namespace
