/*
 * Runs each started routine on a detached pthread and keeps its state in a reference-counted
 * ThreadObject. Main publishes the kernel id, runs the routine, then publishes the exit code; one
 * mutex guards this state and one condition variable announces both changes. BeginThreadEx waits
 * for the first announcement before it gives out a handle, so calls that look a thread up by
 * handle find its id in place.
 */
#include "platform/Threads.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {
class ThreadObject : public KernelObject
{
public:
    ThreadObject(ThreadStartRoutine routine, void *argument) : mRoutine(routine), mArgument(argument) {}

    DWORD Wait(DWORD timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(mLock);
        // INFINITE needs its own path: as a plain number it would be a time-out of about 49 days.
        // The predicates let a thread that has already ended answer at once, and a time-out of 0
        // acts as a poll.
        if (timeoutMs == INFINITE)
        {
            mChanged.wait(lock, [this] { return mEnded; });
            return WAIT_OBJECT_0;
        }
        bool ended = mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return mEnded; });
        return ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }

    // Runs on the new thread; the thread holds its own reference until here ends.
    static void *Main(void *self)
    {
        auto *t = static_cast<ThreadObject *>(self);
        {
            std::lock_guard<std::mutex> lock(t->mLock);
            t->mTid = static_cast<pid_t>(gettid());
            t->mStarted = true;
        }
        t->mChanged.notify_all();
        unsigned code = t->mRoutine(t->mArgument);
        {
            std::lock_guard<std::mutex> lock(t->mLock);
            t->mExitCode = code;
            t->mEnded = true;
        }
        t->mChanged.notify_all();
        // Must come last, since it may destroy the object; the notification above still needs it
        // alive.
        t->Release();
        return nullptr;
    }

    // Until Main has stored it the id is 0, which setpriority takes as the calling thread.
    void WaitStarted()
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [this] { return mStarted; });
    }

    pid_t Tid()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mTid;
    }

    bool ExitCode(DWORD *code)
    {
        std::lock_guard<std::mutex> lock(mLock);
        *code = mEnded ? mExitCode : STILL_ACTIVE;
        return true;
    }

    bool SetPriority(int priority)
    {
        int nice = 0;
        switch (priority)
        {
        case THREAD_PRIORITY_IDLE:
            nice = 19;
            break;
        case THREAD_PRIORITY_LOWEST:
            nice = 10;
            break;
        case THREAD_PRIORITY_BELOW_NORMAL:
            nice = 5;
            break;
        case THREAD_PRIORITY_NORMAL:
            nice = 0;
            break;
        case THREAD_PRIORITY_ABOVE_NORMAL:
            nice = -5;
            break;
        case THREAD_PRIORITY_HIGHEST:
            nice = -10;
            break;
        case THREAD_PRIORITY_TIME_CRITICAL:
            nice = -20;
            break;
        default:
            errno = EINVAL;
            return false;
        }
        // Under the lock the thread has not ended, so its kernel id is still its own.
        std::lock_guard<std::mutex> lock(mLock);
        if (mEnded)
        {
            errno = ESRCH;
            return false;
        }
        // On refusal errno is the kernel's and mPriority keeps its old value.
        if (setpriority(PRIO_PROCESS, static_cast<id_t>(mTid), nice) != 0)
            return false;
        mPriority = priority;
        return true;
    }

    int Priority()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mPriority;
    }

private:
    ThreadStartRoutine mRoutine;
    void *mArgument;
    std::mutex mLock;
    std::condition_variable mChanged;
    pid_t mTid = 0;
    bool mStarted = false;
    bool mEnded = false;
    DWORD mExitCode = STILL_ACTIVE;
    int mPriority = THREAD_PRIORITY_NORMAL;
};
} // namespace

std::uintptr_t BeginThreadEx(void *, unsigned stackSize, ThreadStartRoutine routine, void *argument, unsigned,
                             unsigned *threadId)
{
    if (!routine)
    {
        errno = EINVAL;
        return 0;
    }
    auto *object = new ThreadObject(routine, argument);
    // Taken before pthread_create, as the new thread may finish and release before this function
    // goes on.
    object->AddRef(); // the thread's own reference
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody joins the thread: waiters watch mEnded, and the system frees a detached thread's
    // resources when it ends.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0)
    {
        std::size_t least = static_cast<std::size_t>(PTHREAD_STACK_MIN);
        // A size below PTHREAD_STACK_MIN would be refused with EINVAL, so it is raised to that
        // minimum; 0 keeps the default.
        pthread_attr_setstacksize(&attr, stackSize < least ? least : stackSize);
    }
    pthread_t thread;
    int error = pthread_create(&thread, &attr, &ThreadObject::Main, object);
    pthread_attr_destroy(&attr);
    if (error != 0)
    {
        // Main never ran, so its reference is dropped here together with the creator's.
        // pthread_create returns its error instead of setting errno, hence the copy below.
        object->Release();
        object->Release();
        errno = error;
        return 0;
    }
    // The id (and a priority set right after the start) needs the thread's kernel id.
    object->WaitStarted();
    if (threadId)
        *threadId = static_cast<unsigned>(object->Tid());
    return reinterpret_cast<std::uintptr_t>(MakeHandle(object));
}

BOOL GetExitCodeThread(HANDLE thread, DWORD *exitCode)
{
    HandleRef<ThreadObject> t(thread);
    if (!t || !exitCode)
    {
        errno = EBADF;
        return FALSE;
    }
    return t->ExitCode(exitCode) ? TRUE : FALSE;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    HandleRef<ThreadObject> t(thread);
    if (!t)
    {
        errno = EBADF;
        return FALSE;
    }
    return t->SetPriority(priority) ? TRUE : FALSE;
}

int GetThreadPriority(HANDLE thread)
{
    HandleRef<ThreadObject> t(thread);
    // Answers the last value SetPriority accepted, not one read from the kernel, so a nice value
    // changed elsewhere doesn't show.
    return t ? t->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

DWORD GetCurrentThreadId()
{
    // Same source as the id BeginThreadEx writes, so the two can be compared.
    return static_cast<DWORD>(gettid());
}

bool SetCurrentThreadName(const char *name)
{
    if (!name)
        return false;
    // The kernel refuses a name of 16 bytes or more, so a longer one is cut rather than lost.
    char cut[16] = {};
    // Copies at most 15 bytes; the sixteenth stays zero as the terminator.
    std::strncpy(cut, name, sizeof cut - 1);
    return pthread_setname_np(pthread_self(), cut) == 0;
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
