#pragma once
// A device thread that can be woken from its waits: Run loops while IsRunning() and waits between rounds
// with WaitForStop, so Shutdown (clear the flag, wake, join) ends it at once instead of after its longest
// wait. The owner calls Shutdown in its own destructor, before anything Run uses goes.

#include "kscore/lib/util/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class WorkerThread : public sys::Thread
{
public:
    WorkerThread() : sys::Thread(false) {}

    // Signals the thread to stop and joins it. Nothing for a thread never started or ended already.
    void Shutdown();
    // Ends the thread's present wait early (it has new work); a wake before the wait ends the next one.
    void Wake();

protected:
    ~WorkerThread() = default;

    // Waits up to the given microseconds or until woken; true as soon as a stop is asked (also when asked
    // before).
    bool WaitForStop(std::int64_t micros);
    // The same wait, but only a stop ends it early: a wake is kept for the next WaitForStop. For waits
    // that keep a schedule (retrying a device that has gone) whatever work arrives meanwhile.
    bool WaitOutUnlessStopped(std::int64_t micros);

private:
    std::mutex mWaitLock;
    std::condition_variable mWake;
    bool mWoken = false;
};
