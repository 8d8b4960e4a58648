// A thread raised for timing has what it was told it has, and its sleeps keep a slack of at most 1 ns; the
// threads around it keep their own scheduling.

#include "platform/ThreadTiming.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <thread>

namespace {

TEST(ThreadTimingTest, TheThreadHasWhatItWasToldAndOnlyItChanges)
{
    const ThreadTiming before = CurrentThreadTiming();
    ThreadTiming obtained = ThreadTiming::Normal;
    ThreadTiming readBack = ThreadTiming::Normal;
    long slack = -1;
    std::thread worker([&] {
        obtained = RaiseCurrentThreadTiming(10);
        readBack = CurrentThreadTiming();
        slack = prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    });
    worker.join();
    EXPECT_EQ(readBack, obtained);
    // Recent kernels give a real-time thread no slack at all (0); otherwise it is the 1 ns asked for.
    EXPECT_GE(slack, 0);
    EXPECT_LE(slack, 1);
    EXPECT_EQ(CurrentThreadTiming(), before) << "the thread that started the worker is left as it was";
}

} // namespace
