#pragma once
// Win32-style critical sections: recursive, because code written for Windows re-enters its locks.

#include <mutex>

struct CRITICAL_SECTION
{
    std::recursive_mutex mutex;
};

inline void InitializeCriticalSection(CRITICAL_SECTION *) {}
inline void DeleteCriticalSection(CRITICAL_SECTION *) {}
inline void EnterCriticalSection(CRITICAL_SECTION *cs)
{
    cs->mutex.lock();
}
inline void LeaveCriticalSection(CRITICAL_SECTION *cs)
{
    cs->mutex.unlock();
}
inline bool TryEnterCriticalSection(CRITICAL_SECTION *cs)
{
    return cs->mutex.try_lock();
}
