#include "kscore/lib/util/Thread.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/lib/util/UniqueName.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// A gate the test opens by hand; waits have a deadline so a fault fails instead of hanging.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(mLock);
        mOpen = true;
        mChanged.notify_all();
    }
    bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, limit, [this] { return mOpen; });
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mOpen = false;
};

class GatedThread : public sys::Thread
{
public:
    GatedThread() : sys::Thread(false) {}
    ~GatedThread() { WaitForSingleObject(Handle(), 10000); }

    unsigned Run() override
    {
        runs++;
        runThread = GetCurrentThreadId();
        entered.Open();
        release.Wait();
        return 42;
    }

    std::atomic<int> runs{0};
    std::atomic<DWORD> runThread{0};
    Gate entered;
    Gate release;
};

// Loops while the running flag is set, as the drivers' threads do.
class LoopingThread : public sys::Thread
{
public:
    LoopingThread() { Start(); }
    unsigned Run() override
    {
        while (IsRunning())
        {
            passes++;
            std::this_thread::yield();
        }
        return 7;
    }
    std::atomic<long> passes{0};
};

TEST(Thread, RunsRunOnItsOwnThreadWithItsResultAsExitCode)
{
    GatedThread t;
    EXPECT_EQ(t.Handle(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(t.IsRunning());
    t.Start();
    EXPECT_TRUE(t.IsRunning());
    ASSERT_TRUE(t.entered.Wait());
    EXPECT_NE(t.runThread.load(), GetCurrentThreadId());
    EXPECT_EQ(t.runThread.load(), t.ThreadId());
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t.Handle(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    t.release.Open();
    EXPECT_TRUE(t.WaitForExit(10000));
    ASSERT_TRUE(GetExitCodeThread(t.Handle(), &code));
    EXPECT_EQ(code, 42u);
}

TEST(Thread, AThreadCarriesTheNameItWasStartedWith)
{
    struct Case
    {
        const char *given;
        std::string shown;
    };
    const std::string processName = ThreadName(GetCurrentThreadId());
    const Case cases[] = {
        {"Engine pass", "Engine pass"},
        {"A name of more than fifteen bytes", "A name of more "},
        {nullptr, processName},
    };
    for (const Case &c : cases)
    {
        const std::string label = c.given ? c.given : "no name";
        GatedThread t;
        t.Start(c.given);
        ASSERT_TRUE(t.entered.Wait()) << label;
        EXPECT_EQ(ThreadName(t.runThread), c.shown) << label;
        t.release.Open();
        t.StopAndJoin();
    }
}

TEST(Thread, StartTwiceStartsOneThread)
{
    GatedThread t;
    t.Start();
    HANDLE first = t.Handle();
    t.Start();
    EXPECT_EQ(t.Handle(), first);
    ASSERT_TRUE(t.entered.Wait());
    t.release.Open();
    EXPECT_TRUE(t.WaitForExit(10000));
    EXPECT_EQ(t.runs, 1);
}

TEST(Thread, WaitForExitOfAThreadNeverStartedIsTrueAtOnce)
{
    GatedThread t;
    // At once is well inside half the time allowed: a loaded machine may hold the test up for seconds, a
    // wait that ran its course would take two minutes.
    auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(t.WaitForExit(120000));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
    EXPECT_TRUE(t.Stop(0));
}

TEST(Thread, WaitForExitTimesOutOnARunningThreadAndClearsTheFlag)
{
    GatedThread t;
    t.Start();
    ASSERT_TRUE(t.entered.Wait());
    EXPECT_FALSE(t.WaitForExit(0));
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(t.WaitForExit(0)); // no longer counts as started
    t.release.Open();
    EXPECT_EQ(WaitForSingleObject(t.Handle(), 10000), WAIT_OBJECT_0);
}

TEST(Thread, StopEndsALoopThatWatchesTheRunningFlag)
{
    LoopingThread t;
    while (t.passes < 10)
        std::this_thread::yield();
    EXPECT_TRUE(t.Stop(10000));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t.Handle(), &code));
    EXPECT_EQ(code, 7u);
}

TEST(Thread, PrioritiesWhereTheSystemAllows)
{
    GatedThread t;
    t.Start();
    ASSERT_TRUE(t.entered.Wait());
    EXPECT_TRUE(t.SetPriority(THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(t.Handle()), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_TRUE(t.SetPriority(THREAD_PRIORITY_LOWEST));
    // Raising needs the right to; either way the answer matches what reading back gives.
    bool raised = t.SetPriority(THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(raised, GetThreadPriority(t.Handle()) == THREAD_PRIORITY_HIGHEST);
    EXPECT_FALSE(t.SetPriority(12345));
    t.release.Open();
    EXPECT_TRUE(t.WaitForExit(10000));
}

// Steps counted across threads, so a test can tell which of two things happened first.
std::atomic<long> gStep{0};

// What a worker did, kept outside the objects that die.
struct WorkerProbe
{
    std::atomic<long> lastAccess{0};
    std::atomic<long> exitStep{0};
};

// Works on its owner's data (handed over as the thread's argument) until told to stop, as a driver's
// output loop does; touches nothing of its own object but the running flag.
class OwnersWorker : public sys::Thread
{
public:
    OwnersWorker(std::vector<long> *data, WorkerProbe &probe) : sys::Thread(false, data), probe(probe) {}

    unsigned Run() override
    {
        WorkerProbe &seen = probe;
        auto *data = static_cast<std::vector<long> *>(Argument());
        while (IsRunning())
        {
            (*data)[data->size() - 1]++;
            seen.lastAccess = ++gStep;
            std::this_thread::yield();
        }
        seen.exitStep = ++gStep;
        return 0;
    }

    WorkerProbe &probe;
};

// The worker is declared after the data, so it goes first.
struct WorkerOwner
{
    explicit WorkerOwner(WorkerProbe &probe) : worker(&data, probe) { worker.Start(); }
    std::vector<long> data = std::vector<long>(16);
    OwnersWorker worker;
};

TEST(Thread, AnOwnerDestroyedWhileItsThreadWorksOutlivesTheThreadsLastAccess)
{
    WorkerProbe probe;
    auto owner = std::make_unique<WorkerOwner>(probe);
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (probe.lastAccess == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    ASSERT_NE(probe.lastAccess, 0) << "the worker never got going";

    owner.reset(); // while the worker is in its loop
    long freed = ++gStep;
    // The destructor returned only after the thread had ended, so its last touch came before the free.
    ASSERT_NE(probe.exitStep, 0) << "the thread still ran when its owner was gone";
    EXPECT_LT(probe.lastAccess, probe.exitStep);
    EXPECT_LT(probe.exitStep, freed);
}

// Stops when it sees the flag cleared, a while after: a slow loop.
class SlowToStopThread : public sys::Thread
{
public:
    ~SlowToStopThread() { StopAndJoin(); }
    unsigned Run() override
    {
        while (IsRunning())
            std::this_thread::yield();
        for (int i = 0; i < 1000; ++i)
            std::this_thread::yield();
        ended = true;
        return 3;
    }
    std::atomic<bool> ended{false};
};

TEST(Thread, StopAndJoinReturnsOnlyOnceTheThreadHasEnded)
{
    SlowToStopThread t;
    t.StopAndJoin(); // never started: nothing to wait for
    t.Start();
    t.StopAndJoin();
    EXPECT_TRUE(t.ended);
    EXPECT_FALSE(t.IsRunning());
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t.Handle(), &code));
    EXPECT_EQ(code, 3u);
    t.StopAndJoin(); // ended already
}

TEST(Thread, AJoinAfterATimedOutWaitStillWaitsForTheThread)
{
    SlowToStopThread t;
    t.Start();
    t.WaitForExit(0); // may time out; the thread runs on
    t.StopAndJoin();
    EXPECT_TRUE(t.ended);
}

// Stops itself from inside Run: the join must not wait for itself.
class SelfStoppingThread : public sys::Thread
{
public:
    ~SelfStoppingThread() { StopAndJoin(); }
    unsigned Run() override
    {
        StopAndJoin();
        stoppedItself = !IsRunning();
        return 0;
    }
    std::atomic<bool> stoppedItself{false};
};

TEST(Thread, StopAndJoinFromTheThreadItselfOnlyClearsTheFlag)
{
    SelfStoppingThread t;
    t.Start();
    ASSERT_EQ(WaitForSingleObject(t.Handle(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(t.stoppedItself);
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    sys::CriticalSection section;
    CritSecLock outer(section);
    {
        CritSecLock inner(section.Get()); // the owner enters again
        bool otherGotIn = true;
        std::thread other([&] {
            otherGotIn = section.TryEnter();
            if (otherGotIn)
                section.Leave();
        });
        other.join();
        EXPECT_FALSE(otherGotIn);
    }
}

TEST(CriticalSection, ProtectsACounterAcrossThreads)
{
    sys::CriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
            {
                CritSecLock lock(section);
                ++counter;
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(UniqueName, CountsUpFromAnyThreadWithoutRepeats)
{
    std::string first = MakeUniqueName();
    ASSERT_EQ(first.rfind("PUNC", 0), 0u);
    long n = std::stol(first.substr(4));
    EXPECT_EQ(MakeUniqueName(), "PUNC" + std::to_string(n + 1));

    std::mutex lock;
    std::set<std::string> names;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
            {
                std::string name = MakeUniqueName();
                std::lock_guard<std::mutex> guard(lock);
                names.insert(name);
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(names.size(), 2000u);
}

TEST(UniqueName, ProcessPrefix)
{
    EXPECT_EQ(MakeProcessPrefix(), "PID" + std::to_string(getpid()) + "_");
}
} // namespace
