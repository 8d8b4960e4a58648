/*
 * Gives a thread waits that a stop or new work can cut short. The stop flag and mWoken change
 * under mWaitLock and are tested by the wait predicates under the same lock.
 */
#include "kscore/devices/WorkerThread.h"

#include <chrono>

void WorkerThread::Shutdown()
{
    {
        // The flag changes under the wait's lock, so a thread about to wait cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mWaitLock);
        started = 0;
    }
    mWake.notify_all();
    StopAndJoin();
}

void WorkerThread::Wake()
{
    {
        std::lock_guard<std::mutex> lock(mWaitLock);
        mWoken = true;
    }
    mWake.notify_all();
}

bool WorkerThread::WaitForStop(std::int64_t micros)
{
    std::unique_lock<std::mutex> lock(mWaitLock);
    // A negative time counts as 0, which still tests the predicate.
    mWake.wait_for(lock, std::chrono::microseconds(micros > 0 ? micros : 0),
                   [this] { return !IsRunning() || mWoken; });
    // Uses up the wake; several wakes before one wait end only that wait.
    mWoken = false;
    return !IsRunning();
}

bool WorkerThread::WaitOutUnlessStopped(std::int64_t micros)
{
    // mWoken is neither tested nor cleared here.
    std::unique_lock<std::mutex> lock(mWaitLock);
    mWake.wait_for(lock, std::chrono::microseconds(micros > 0 ? micros : 0), [this] { return !IsRunning(); });
    return !IsRunning();
}
