/*
 * Starts real threads through the Win32-style calls and checks waiting, exit codes, priorities and
 * handle lifetime. Workers block on a Gate until the test opens it, so checks made before that see
 * a running thread. Gates and jobs live on the test's stack, so a test has to see its worker
 * finish with them before it returns.
 */
#include "platform/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// A one-way latch: it stays open, so an Open that comes before Wait is not lost.
struct Gate
{
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    void Open()
    {
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        // Notifying under the lock keeps a waiter from returning, and destroying the Gate, while
        // notify_all is still using it.
        changed.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate covers spurious wake-ups and a gate already open. After 10 seconds the
        // result is false, so a lost signal cannot hang the run.
        return changed.wait_for(guard, std::chrono::seconds(10), [this] { return open; });
    }
};

struct Job
{
    Gate release;
    std::atomic<DWORD> ranOn{0};
};

unsigned Work(void *argument)
{
    auto *job = static_cast<Job *>(argument);
    // Stored before the wait, and atomic because the test reads it from another thread.
    job->ranOn = GetCurrentThreadId();
    job->release.Wait();
    return 5;
}

TEST(Threads, StartWaitAndExitCode)
{
    Job job;
    unsigned id = 0;
    // BeginThreadEx returns an integer that is 0 on failure, hence the cast and the null check.
    HANDLE thread = reinterpret_cast<HANDLE>(BeginThreadEx(nullptr, 0, &Work, &job, 0, &id));
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // A timeout of 0 only polls, while the next line really waits; both time out because Work is
    // held at the gate.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    job.release.Open();
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0); // stays signalled
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(job.ranOn.load(), id);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
}

TEST(Threads, ClosingTheHandleLeavesTheThreadRunning)
{
    Job job;
    Gate ended;
    struct Both
    {
        Job *job;
        Gate *ended;
    } both{&job, &ended};
    // A lambda without captures converts to a plain function pointer, so its context travels
    // through the void pointer.
    HANDLE thread = reinterpret_cast<HANDLE>(BeginThreadEx(
        nullptr, 64 * 1024,
        [](void *p) -> unsigned {
            auto *b = static_cast<Both *>(p);
            b->job->release.Wait();
            b->ended->Open();
            return 0;
        },
        &both, 0, nullptr));
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    job.release.Open();
    // With the handle closed there is nothing to join, so this gate reports that the worker got to
    // its end.
    EXPECT_TRUE(ended.Wait());
}

TEST(Threads, Priorities)
{
    Job job;
    HANDLE thread = reinterpret_cast<HANDLE>(BeginThreadEx(nullptr, 0, &Work, &job, 0, nullptr));
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_IDLE);
    // A refused value leaves the earlier priority in place.
    EXPECT_FALSE(SetThreadPriority(thread, 3));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_IDLE);
    job.release.Open();
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(SetThreadPriority(thread, THREAD_PRIORITY_NORMAL)); // the thread has ended
    CloseHandle(thread);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(Threads, BadArguments)
{
    EXPECT_EQ(BeginThreadEx(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
}

TEST(Threads, SleepWaitsAtLeastThatLong)
{
    auto before = std::chrono::steady_clock::now();
    Sleep(20);
    // Only the lower bound is checked, since a busy machine may wake the thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
}
} // namespace
