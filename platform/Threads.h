#pragma once
// Threads in the shape of the C runtime's _beginthreadex and the Win32 thread calls: a thread handle
// can be waited on with a time-out (WaitForSingleObject), read for its exit code and closed at any
// time; closing it does not touch the thread. Threads run detached and are never killed.
//
// Priorities are the Win32 values; on Linux they become the thread's nice value, so lowering a
// priority always works and raising it above normal needs the right to (CAP_SYS_NICE or
// RLIMIT_NICE). A refused change leaves the priority as it was and answers FALSE.

#include "platform/Handles.h"

#include <cstdint>

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

constexpr DWORD STILL_ACTIVE = 259;

using ThreadStartRoutine = unsigned (*)(void *);

// The stand-in for _beginthreadex (names with a leading underscore belong to the C library here).
// Starts the routine at once on a new thread; answers the thread's handle (0 on failure, errno set)
// and writes the thread id. Security attributes, the stack size (0: default) and flags other than
// 0 are accepted and ignored.
std::uintptr_t BeginThreadEx(void *security, unsigned stackSize, ThreadStartRoutine routine, void *argument,
                             unsigned flags, unsigned *threadId);

BOOL GetExitCodeThread(HANDLE thread, DWORD *exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);
// THREAD_PRIORITY_ERROR_RETURN for a bad handle.
int GetThreadPriority(HANDLE thread);

// The kernel's id of the calling thread.
DWORD GetCurrentThreadId();
// Names the calling thread as top, ps and debuggers show it (Linux keeps the first 15 bytes). False when
// the system refused.
bool SetCurrentThreadName(const char *name);
void Sleep(DWORD milliseconds);
