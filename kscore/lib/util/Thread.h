#pragma once
// sys::Thread, the base of every worker thread of the core: the thread runs the
// object's first virtual operation, Run.
//
// A derived class passes false to the constructor and calls Start once its own constructor has
// finished, so the thread never runs against a half-built object. To stop it, the owner signals the
// thread's loop (Run loops while IsRunning()) and calls WaitForExit (or Stop), which clears the
// running flag and waits for the thread with a time-out. No thread is ever killed.

#include "platform/Threads.h"

#include <atomic>

namespace sys {
class Thread
{
public:
    explicit Thread(bool startNow = false, void *argument = nullptr);
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    // The thread's body; its result becomes the thread's exit code.
    virtual unsigned Run() = 0;
    // True at once when not started. Otherwise clears the running flag and waits up to the
    // time-out; true when the thread ended, false on a time-out or failure.
    virtual bool WaitForExit(unsigned timeoutMs);

    // Starts the thread unless it counts as started already.
    void Start();
    // The stop operation of the drivers' and servers' threads: the same as WaitForExit.
    bool Stop(unsigned timeoutMs) { return WaitForExit(timeoutMs); }
    // A Win32 thread priority; true when reading it back gives the requested value.
    bool SetPriority(int priority);

    // Nonzero while the thread counts as started; Run loops read it from the worker thread.
    bool IsRunning() const { return started.load() != 0; }
    HANDLE Handle() const { return handle; }
    unsigned ThreadId() const { return threadId; }
    void *Argument() const { return argument; }

protected:
    // Not virtual: owners destroy their threads by their own type. Closes the thread handle (the
    // thread itself is not touched; the owner has stopped it).
    ~Thread();

    HANDLE handle;
    unsigned threadId = 0;
    std::atomic<int> started{0};
    void *argument;

private:
    static unsigned ThreadProc(void *self);
};
} // namespace sys
