/*
 * Runs a derived object's Run on its own thread and ends it by request. Start creates the thread
 * on ThreadProc, which records its id in runningOn, takes its name and calls Run. Clearing started
 * only asks Run to finish; the wait on the handle tells when it has.
 */
#include "kscore/lib/util/Thread.h"

#include <cstring>

namespace sys {
Thread::Thread(bool startNow, void *argument_) : handle(INVALID_HANDLE_VALUE), argument(argument_)
{
    if (startNow)
        Start();
}

Thread::~Thread()
{
    StopAndJoin();
    if (handle && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

void Thread::Start(const char *name)
{
    if (started.load() != 0)
        return;
    // Set before the thread exists, so the first IsRunning test in Run cannot see 0 and quit
    // early.
    started = 1;
    mName.fill('\0');
    if (name)
        std::strncpy(mName.data(), name, mName.size() - 1);
    if (handle && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle); // the handle of an earlier, ended run
    handle = reinterpret_cast<HANDLE>(BeginThreadEx(nullptr, 0, &Thread::ThreadProc, this, 0, &threadId));
}

unsigned Thread::ThreadProc(void *self)
{
    auto *thread = static_cast<Thread *>(self);
    // Known before Run starts, so a stop from inside Run never waits for itself.
    thread->runningOn = GetCurrentThreadId();
    if (thread->mName[0] != '\0')
        SetCurrentThreadName(thread->mName.data());
    return thread->Run();
}

bool Thread::WaitForExit(unsigned timeoutMs)
{
    if (started.load() == 0)
        return true;
    started = 0;
    return WaitForSingleObject(handle, timeoutMs) == WAIT_OBJECT_0;
}

void Thread::StopAndJoin()
{
    started = 0;
    if (runningOn.load() == GetCurrentThreadId())
        return;
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return;
    // The handle stays signalled after the thread ends, so a repeated call returns at once.
    WaitForSingleObject(handle, INFINITE);
}

bool Thread::SetPriority(int priority)
{
    SetThreadPriority(handle, priority);
    return GetThreadPriority(handle) == priority;
}
} // namespace sys
