/*
 * Tests a worker thread's life cycle through a small subclass that counts its rounds and notes
 * when its loop has ended. Each test that starts the thread polls these atomics under a deadline,
 * so a lost wake-up shows as a failed expectation, not a hang. Between them the tests cover
 * stopping, waking, stopping without a start and starting again.
 */
#include "kscore/devices/WorkerThread.h"

#include "platform/ClockTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
constexpr std::int64_t kHourMicros = 3600LL * 1000 * 1000;
// Far below the hour's wait: a shutdown that takes less than these 30 s can't have come from the
// wait running out.
constexpr std::int64_t kWorkerWaitMicros = 30LL * 1000 * 1000;

// Waits an hour between rounds: only a wake-up from Shutdown ends it in time.
class PatientThread : public WorkerThread
{
public:
    // Joins here, while rounds and ended still exist; Run uses both from the other thread.
    ~PatientThread() { Shutdown(); }
    unsigned Run() override
    {
        while (IsRunning())
        {
            ++rounds;
            if (WaitForStop(kHourMicros))
                break;
        }
        ended = true;
        return 0;
    }
    std::atomic<int> rounds{0};
    std::atomic<bool> ended{false};
};

TEST(WorkerThread, ShutdownWakesAWaitingThreadAndJoinsIt)
{
    PatientThread thread;
    thread.Start();
    const Deadline started(MonotonicClock::Instance(), kWorkerWaitMicros);
    while (thread.rounds.load() == 0 && !started.Expired())
        std::this_thread::yield();
    ASSERT_EQ(thread.rounds.load(), 1);

    const std::int64_t before = MonotonicClock::Instance().NowMicros();
    thread.Shutdown();
    EXPECT_TRUE(thread.ended.load()); // joined: Run has returned
    EXPECT_LT(MonotonicClock::Instance().NowMicros() - before, kWorkerWaitMicros);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(WorkerThread, AWakeEndsOneWaitAndTheThreadGoesOn)
{
    PatientThread thread;
    thread.Start();
    for (int round = 1; round <= 3; ++round)
    {
        const Deadline waited(MonotonicClock::Instance(), kWorkerWaitMicros);
        while (thread.rounds.load() < round && !waited.Expired())
            std::this_thread::yield();
        ASSERT_EQ(thread.rounds.load(), round);
        // The count rises before the wait begins, so this wake may arrive before the thread is
        // waiting and must still end that wait. Three wakes after rounds 1, 2 and 3 give round 4.
        thread.Wake();
    }
    const Deadline waited(MonotonicClock::Instance(), kWorkerWaitMicros);
    while (thread.rounds.load() < 4 && !waited.Expired())
        std::this_thread::yield();
    EXPECT_EQ(thread.rounds.load(), 4);
    EXPECT_FALSE(thread.ended.load()) << "woken, not stopped";
    thread.Shutdown();
    EXPECT_TRUE(thread.ended.load());
}

TEST(WorkerThread, ShutdownOfAThreadNeverStartedReturnsAtOnce)
{
    PatientThread thread;
    thread.Shutdown();
    EXPECT_EQ(thread.rounds.load(), 0);
    EXPECT_TRUE(thread.Stop(0)); // the time-out stop of a thread not running answers true
}

TEST(WorkerThread, StartsAgainAfterAShutdown)
{
    PatientThread thread;
    for (int run = 1; run <= 2; ++run)
    {
        // The first run leaves this true, which would hide a second run that never ended. The
        // round count isn't reset, so run 2 expects 2.
        thread.ended = false;
        thread.Start();
        const Deadline started(MonotonicClock::Instance(), kWorkerWaitMicros);
        while (thread.rounds.load() < run && !started.Expired())
            std::this_thread::yield();
        thread.Shutdown();
        EXPECT_EQ(thread.rounds.load(), run);
        EXPECT_TRUE(thread.ended.load()) << "run " << run;
    }
}
} // namespace
