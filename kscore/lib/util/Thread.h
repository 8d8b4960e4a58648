#pragma once
// sys::Thread, the base of every worker thread of the core: the thread runs the
// object's first virtual operation, Run.
//
// A derived class passes false to the constructor and calls Start once its own constructor has
// finished, so the thread never runs against a half-built object. To stop it, the owner calls
// StopAndJoin: it clears the running flag (Run loops while IsRunning()) and waits until the thread has
// ended, so nothing the thread uses can go away under it. The destructor does the same; a derived class
// whose Run uses its own members calls StopAndJoin in its own destructor, before those members go.
// WaitForExit and Stop wait with a time-out only, for callers that must not block; on a time-out the
// thread runs on and is still joined later. No thread is ever killed.

#include "platform/Threads.h"

#include <array>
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

    // Starts the thread unless it counts as started already. The thread carries the name (its first 15
    // bytes) from its first instruction on, as top and debuggers show it; without one it keeps the
    // process's name.
    void Start(const char *name = nullptr);
    // The stop operation of the drivers' and servers' threads: the same as WaitForExit.
    bool Stop(unsigned timeoutMs) { return WaitForExit(timeoutMs); }
    // Clears the running flag and waits for the thread to end, however long Run takes to notice. Nothing
    // for a thread never started or ended already; called from the thread itself, only clears the flag.
    void StopAndJoin();
    // A Win32 thread priority; true when reading it back gives the requested value.
    bool SetPriority(int priority);

    // Nonzero while the thread counts as started; Run loops read it from the worker thread.
    bool IsRunning() const { return started.load() != 0; }
    HANDLE Handle() const { return handle; }
    unsigned ThreadId() const { return threadId; }
    void *Argument() const { return argument; }

protected:
    // Not virtual: owners destroy their threads by their own type. Stops and joins the thread, then
    // closes its handle.
    ~Thread();

    HANDLE handle;
    unsigned threadId = 0;
    std::atomic<int> started{0};
    void *argument;

private:
    static unsigned ThreadProc(void *self);

    // The kernel id of the thread running Run, set by that thread itself.
    std::atomic<DWORD> runningOn{0};
    // Written by Start before the thread exists, read by the thread as it begins.
    std::array<char, 16> mName{};
};
} // namespace sys
