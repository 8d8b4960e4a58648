/*
 * Asks the kernel for better scheduling of the calling thread, stepping down from SCHED_FIFO
 * through a few nice values to no change, and can read back which level holds.
 */
#include "platform/ThreadTiming.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The nice values tried in turn when the real-time class is refused; a process without the right to
// lower its nice value below 0 keeps 0.
constexpr int kRaisedNice[] = {-20, -10, -5};

pid_t CurrentTid()
{
    // On Linux, setpriority with PRIO_PROCESS and a thread id changes that thread alone; the
    // process id would reach the main thread instead.
    return static_cast<pid_t>(syscall(SYS_gettid));
}

} // namespace

ThreadTiming RaiseCurrentThreadTiming(int fifoPriority)
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param param{};
    // On Linux a request of 0 becomes 1 and 150 becomes 99.
    param.sched_priority =
        std::clamp(fifoPriority, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        return ThreadTiming::RealTime;
    for (int nice : kRaisedNice)
        if (setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentTid()), nice) == 0)
            return ThreadTiming::Raised;
    return ThreadTiming::Normal;
}

ThreadTiming CurrentThreadTiming()
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy == SCHED_FIFO)
        return ThreadTiming::RealTime;
    // Judged by the sign of the nice value, so a negative one set elsewhere also counts as Raised.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(CurrentTid())) < 0 ? ThreadTiming::Raised
                                                                          : ThreadTiming::Normal;
}
