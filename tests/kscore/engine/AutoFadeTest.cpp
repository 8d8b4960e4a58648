#include "kscore/engine/AutoFaderAllocator.h"
#include "kscore/engine/MillisecondStopwatch.h"
#include "platform/FakeClock.h"
#include "platform/HResult.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kMs = 1000;

class AutoFadeTest : public testing::Test
{
protected:
    AutoFadeTest() : pool(COMPtr<AutoFaderAllocator>::adopt(new AutoFaderAllocator(clock)))
    {
        EXPECT_TRUE(handle.Allocate(pool.get(), owner.get()));
    }

    // One engine pass after the clock moved on by the microseconds.
    void Pass(std::int64_t micros)
    {
        clock.Advance(micros);
        pool->Tick();
    }
    // Passes of the length until the slot leaves the state; the number of passes it took (0: never within
    // the limit).
    int PassesUntilNot(DWORD state, std::int64_t micros, int limit)
    {
        for (int n = 1; n <= limit; ++n)
        {
            Pass(micros);
            if (handle.GetState() != state)
                return n;
        }
        return 0;
    }

    FakeClock clock;
    COMPtr<AutoFaderAllocator> pool;
    COMPtr<CountingObserver> owner{new CountingObserver};
    AutoFadeHandle handle;
};

TEST_F(AutoFadeTest, FullFadeOfOneSecondArrivesOnTheHundredthTenMillisecondTick)
{
    handle.Setup(0, 255, 0, 1000);
    handle.Go();
    BYTE previous = 0;
    for (int tick = 1; tick <= 99; ++tick)
    {
        Pass(10 * kMs);
        ASSERT_EQ(handle.GetState(), AutoFadeSlot::kFading) << "tick " << tick;
        // 16777 per ms: about 2.56 levels a tick, never backwards.
        EXPECT_GE(handle.Level(), previous + 2) << "tick " << tick;
        EXPECT_LE(handle.Level(), previous + 3) << "tick " << tick;
        previous = handle.Level();
    }
    Pass(10 * kMs);
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kArrived);
    EXPECT_EQ(handle.Level(), 255);
    // Every tick moved the whole level, and each move told the owner once.
    EXPECT_EQ(owner->changes, 100);
    Pass(10 * kMs);
    EXPECT_EQ(owner->changes, 100);
}

TEST_F(AutoFadeTest, FadesEndOnTheirTargetWhateverTheTickLength)
{
    struct Case
    {
        const char *name;
        BYTE from, to;
        DWORD fadeMs;
        std::int64_t tickMicros;
        // The pass on which the slot arrives.
        int arrivesOn;
    };
    // A 0 ms fade covers the whole range in the first tick, however long. 9.7 ms ticks carry the
    // fractions: 10 s ends on pass 1031 (10,000.7 ms), not on pass 1112 as ticks of 9 whole ms would.
    const Case cases[] = {
        {"30.8 s up, 10 ms ticks", 0, 255, 30800, 10 * kMs, 3080},
        {"30.8 s down, 10 ms ticks", 255, 0, 30800, 10 * kMs, 3080},
        {"0 ms up, 200 ms tick", 0, 255, 0, 200 * kMs, 1},
        {"0 ms down, 200 ms tick", 255, 0, 0, 200 * kMs, 1},
        {"0 ms up, 1 ms tick", 0, 255, 0, 1 * kMs, 1},
        {"10 s up, 9.7 ms ticks", 0, 255, 10000, 9700, 1031},
        {"from equal to", 77, 77, 1000, 10 * kMs, 1},
    };
    for (const Case &c : cases)
    {
        handle.Setup(c.from, c.to, 0, c.fadeMs);
        handle.Go();
        const int changes = owner->changes;
        const int passes = PassesUntilNot(AutoFadeSlot::kFading, c.tickMicros, c.arrivesOn + 200);
        EXPECT_EQ(passes, c.arrivesOn) << c.name;
        EXPECT_EQ(handle.GetState(), AutoFadeSlot::kArrived) << c.name;
        EXPECT_EQ(handle.Level(), c.to) << c.name;
        if (c.from == c.to)
        {
            EXPECT_EQ(owner->changes, changes) << c.name << ": the level never changed";
        }
    }
}

TEST_F(AutoFadeTest, EveryFadeTimeArrivesWithinOnePassOfItsTimeOnAStraightLine)
{
    struct Case
    {
        const char *name;
        DWORD fadeMs;
    };
    // From the shortest fade to the longest a cue takes (99:59.999).
    const Case cases[] = {
        {"1 ms", 1},        {"10 ms", 10},       {"1 s", 1000},
        {"30.8 s", 30'800}, {"10 min", 600'000}, {"99:59.999", 5'999'999},
    };
    constexpr std::int64_t kPassMs = 10;
    for (const Case &c : cases)
    {
        // The slot alone on the clock's milliseconds, as the pool ticks it, so an hour and a half of
        // 10 ms passes stays quick.
        AutoFadeSlot *slot = handle.Slot();
        MillisecondStopwatch stopwatch(clock);
        slot->Setup(0, 255, 0, c.fadeMs);
        slot->Go();
        std::int64_t passes = 0;
        const std::int64_t halfway = c.fadeMs / 2 / kPassMs;
        while (slot->GetState() != AutoFadeSlot::kArrived && passes < 700'000)
        {
            clock.Advance(kPassMs * kMs);
            slot->Tick(stopwatch.ElapsedMs());
            ++passes;
            if (passes == halfway)
            {
                // A straight line: the level is the share of the time that has passed.
                const std::int64_t expected = 255 * passes * kPassMs / c.fadeMs;
                EXPECT_EQ(slot->Level(), expected) << c.name << " at pass " << passes;
            }
        }
        const std::int64_t arrivedMs = passes * kPassMs;
        EXPECT_EQ(slot->GetState(), AutoFadeSlot::kArrived) << c.name;
        EXPECT_EQ(slot->Level(), 255) << c.name;
        EXPECT_GE(arrivedMs, std::int64_t(c.fadeMs)) << c.name << ": arrived early";
        EXPECT_LT(arrivedMs, std::int64_t(c.fadeMs) + kPassMs) << c.name << ": arrived late";
    }
}

TEST_F(AutoFadeTest, WaitHoldsTheStartLevelUntilItIsExceededThenMovesInThatTick)
{
    handle.Setup(0, 255, 500, 1000);
    handle.Go();
    for (int tick = 1; tick <= 50; ++tick)
    {
        Pass(10 * kMs);
        ASSERT_EQ(handle.GetState(), AutoFadeSlot::kWaiting) << "tick " << tick;
        ASSERT_EQ(handle.Level(), 0) << "tick " << tick;
    }
    Pass(10 * kMs);
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kFading);
    EXPECT_EQ(handle.Level(), 2);
}

TEST_F(AutoFadeTest, BackDuringTheWaitCountsTheWaitDownWithoutMoving)
{
    handle.Setup(40, 255, 500, 1000);
    handle.Go();
    for (int tick = 0; tick < 30; ++tick)
        Pass(10 * kMs);
    handle.Back();
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kWaitingBack);
    // 300 ms counted, so 30 ticks count it down (the last one below 1).
    EXPECT_EQ(PassesUntilNot(AutoFadeSlot::kWaitingBack, 10 * kMs, 100), 30);
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kReady);
    EXPECT_EQ(handle.Level(), 40);
    EXPECT_EQ(owner->changes, 0);
}

TEST_F(AutoFadeTest, GoWhileReturningResumesFromThePresentLevelWithoutWaiting)
{
    handle.Setup(0, 255, 200, 1000);
    handle.Go();
    for (int tick = 0; tick < 60; ++tick)
        Pass(10 * kMs);
    const BYTE sent = handle.Level();
    handle.Back();
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kReturning);
    for (int tick = 0; tick < 10; ++tick)
        Pass(10 * kMs);
    const BYTE returned = handle.Level();
    EXPECT_LT(returned, sent);
    handle.Go();
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kFading);
    Pass(10 * kMs);
    EXPECT_GT(handle.Level(), returned);
    // Back to the start: it lands on the start, then the wait counted (over 200 ms) runs down.
    handle.Back();
    EXPECT_GT(PassesUntilNot(AutoFadeSlot::kReturning, 10 * kMs, 100), 0);
    EXPECT_EQ(handle.Level(), 0);
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kWaitingBack);
    EXPECT_GT(PassesUntilNot(AutoFadeSlot::kWaitingBack, 10 * kMs, 100), 0);
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kReady);
}

TEST_F(AutoFadeTest, HoldKeepsTheLevelUntilGo)
{
    handle.Setup(0, 255, 0, 1000);
    handle.Go();
    for (int tick = 0; tick < 20; ++tick)
        Pass(10 * kMs);
    handle.Hold();
    const BYTE held = handle.Level();
    const int changes = owner->changes;
    for (int tick = 0; tick < 50; ++tick)
        Pass(10 * kMs);
    EXPECT_EQ(handle.Level(), held);
    EXPECT_EQ(owner->changes, changes);
    handle.Go();
    Pass(10 * kMs);
    EXPECT_GT(handle.Level(), held);
    // Hold on an arrived slot does nothing, and Go leaves it arrived.
    PassesUntilNot(AutoFadeSlot::kFading, 10 * kMs, 200);
    handle.Hold();
    handle.Go();
    EXPECT_EQ(handle.GetState(), AutoFadeSlot::kArrived);
    EXPECT_FALSE(handle.Slot()->IsHeld());
}

TEST_F(AutoFadeTest, SuspendedSlotIsNotTicked)
{
    handle.Setup(0, 255, 0, 1000);
    handle.Go();
    handle.Slot()->SetFlags(AutoFadeSlot::kInUse | AutoFadeSlot::kSuspended);
    EXPECT_TRUE(handle.IsSuspended());
    Pass(100 * kMs);
    EXPECT_EQ(handle.Level(), 0);
    handle.Slot()->SetFlags(AutoFadeSlot::kInUse);
    Pass(100 * kMs);
    EXPECT_GT(handle.Level(), 0);
}

TEST_F(AutoFadeTest, PoolOfFourThousandNinetySixSlotsRefusesTheNextAndReusesAFreedOne)
{
    // The fixture holds slot 0.
    AutoFadeSlot *slot = nullptr;
    DWORD index = 0;
    for (DWORD i = 1; i < AutoFaderAllocator::kSlotCount; ++i)
    {
        ASSERT_EQ(pool->Allocate(owner.get(), &index, &slot), S_OK) << i;
        ASSERT_EQ(index, i);
        ASSERT_EQ(slot, pool->Slot(i));
    }
    EXPECT_EQ(pool->Allocate(owner.get(), &index, &slot), E_FAIL);
    EXPECT_EQ(index, IAutoFadeAllocator::kNoSlot);
    EXPECT_EQ(slot, nullptr);
    AutoFadeHandle refused;
    EXPECT_FALSE(refused.Allocate(pool.get(), owner.get()));
    refused.Go();
    EXPECT_EQ(refused.Level(), 0);

    EXPECT_EQ(pool->Free(1234, 0), S_OK);
    EXPECT_EQ(pool->Allocate(owner.get(), &index, &slot), S_OK);
    EXPECT_EQ(index, 1234u);
    EXPECT_EQ(pool->Free(AutoFaderAllocator::kSlotCount, 0), E_INVALIDARG);
}

// A pool makes its slots a block at a time, when the first slot of the block is taken: a new show takes
// about half the pool, and the other half is never made.
TEST_F(AutoFadeTest, SlotsAreMadeABlockAtATimeWhenTheFirstOfTheBlockIsTaken)
{
    // The fixture's slot 0 made the first block.
    EXPECT_NE(pool->Slot(AutoFaderAllocator::kBlockSlots - 1), nullptr);
    EXPECT_EQ(pool->Slot(AutoFaderAllocator::kBlockSlots), nullptr);
    EXPECT_EQ(pool->Slot(AutoFaderAllocator::kSlotCount - 1), nullptr);
    EXPECT_EQ(pool->Slot(AutoFaderAllocator::kSlotCount), nullptr);
    // A slot of a block never made was never taken: giving it back changes nothing.
    EXPECT_EQ(pool->Free(AutoFaderAllocator::kSlotCount - 1, 0), S_OK);
    EXPECT_EQ(pool->Slot(AutoFaderAllocator::kSlotCount - 1), nullptr);

    DWORD index = 0;
    for (DWORD i = 1; i < AutoFaderAllocator::kBlockSlots; ++i)
        ASSERT_EQ(pool->Allocate(owner.get(), &index, nullptr), S_OK);
    EXPECT_EQ(pool->Slot(AutoFaderAllocator::kBlockSlots), nullptr);

    AutoFadeHandle next;
    ASSERT_TRUE(next.Allocate(pool.get(), owner.get()));
    EXPECT_EQ(next.Index(), AutoFaderAllocator::kBlockSlots);
    EXPECT_EQ(next.Slot(), pool->Slot(AutoFaderAllocator::kBlockSlots));
    EXPECT_EQ(pool->Slot(2 * AutoFaderAllocator::kBlockSlots), nullptr);
    // The tick reaches the new block's slots as it reaches the first block's.
    next.Setup(0, 255, 0, 100);
    next.Go();
    Pass(100 * kMs);
    EXPECT_EQ(next.GetState(), AutoFadeSlot::kArrived);
    EXPECT_EQ(next.Level(), 255);
}

// Threads that take slots at once, making the blocks between them, never take the same slot.
TEST_F(AutoFadeTest, ThreadsTakingSlotsAtOnceTakeEachSlotOnce)
{
    constexpr int kThreads = 4;
    constexpr DWORD kEach = 700;
    std::vector<std::vector<std::pair<DWORD, AutoFadeSlot *>>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (DWORD n = 0; n < kEach; ++n)
            {
                DWORD index = IAutoFadeAllocator::kNoSlot;
                AutoFadeSlot *slot = nullptr;
                if (SUCCEEDED(pool->Allocate(owner.get(), &index, &slot)))
                    taken[t].emplace_back(index, slot);
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    std::set<DWORD> indexes{0};
    for (const auto &some : taken)
    {
        ASSERT_EQ(some.size(), kEach);
        for (const auto &[index, slot] : some)
        {
            EXPECT_TRUE(indexes.insert(index).second) << index;
            EXPECT_EQ(slot, pool->Slot(index)) << index;
        }
    }
    EXPECT_EQ(indexes.size(), kThreads * kEach + 1);
    EXPECT_EQ(*indexes.rbegin(), kThreads * kEach);
}

// The pool remembers where its search may start; whatever order slots are given back in, the lowest free
// one is still taken first, and a slot taken leaves the next search to the one above it.
TEST_F(AutoFadeTest, TheLowestFreeSlotIsTakenWhateverOrderSlotsWereFreedIn)
{
    // The fixture holds slot 0; the others up to 3000 are taken one after another.
    DWORD index = 0;
    for (DWORD i = 1; i <= 3000; ++i)
    {
        ASSERT_EQ(pool->Allocate(owner.get(), &index, nullptr), S_OK);
        ASSERT_EQ(index, i);
    }
    struct Case
    {
        const char *name;
        std::vector<DWORD> freed;
        std::vector<DWORD> taken; // the indexes the next allocations answer
    };
    const Case cases[] = {
        {"none freed", {}, {3001, 3002}},
        {"one freed", {1234}, {1234, 3001}},
        {"a high one, then a low one", {2500, 7}, {7, 2500, 3001}},
        {"a low one, then a high one", {7, 2500}, {7, 2500, 3001}},
        {"the highest taken, then slot 0", {3000, 0}, {0, 3000, 3001}},
        {"neighbours", {100, 99, 101}, {99, 100, 101, 3001}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        for (DWORD i : c.freed)
            ASSERT_EQ(pool->Free(i, 0), S_OK);
        std::vector<DWORD> taken;
        for (std::size_t n = 0; n < c.taken.size(); ++n)
        {
            ASSERT_EQ(pool->Allocate(owner.get(), &index, nullptr), S_OK);
            taken.push_back(index);
        }
        EXPECT_EQ(taken, c.taken);
        // Back to 0 to 3000 taken for the next case.
        for (DWORD i : taken)
            if (i > 3000)
            {
                ASSERT_EQ(pool->Free(i, 0), S_OK);
            }
    }
}

TEST_F(AutoFadeTest, FreedSlotNoLongerTellsItsOwner)
{
    handle.Setup(0, 255, 0, 1000);
    handle.Go();
    Pass(10 * kMs);
    EXPECT_EQ(owner->changes, 1);
    AutoFadeSlot *slot = handle.Slot();
    handle.Free(pool.get());
    EXPECT_FALSE(handle.IsInUse());
    EXPECT_EQ(slot->Flags(), 0u);
    Pass(10 * kMs);
    EXPECT_EQ(owner->changes, 1);
}

} // namespace
