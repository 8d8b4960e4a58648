#pragma once
// The lock of every shared structure of the core: a re-entrant critical section and its
// scoped lock.

#include "platform/CriticalSection.h"

namespace sys {
class CriticalSection
{
public:
    CriticalSection() { InitializeCriticalSection(&mSection); }
    virtual ~CriticalSection() { DeleteCriticalSection(&mSection); }
    CriticalSection(const CriticalSection &) = delete;
    CriticalSection &operator=(const CriticalSection &) = delete;

    void Enter() { EnterCriticalSection(&mSection); }
    void Leave() { LeaveCriticalSection(&mSection); }
    bool TryEnter() { return TryEnterCriticalSection(&mSection); }

    CRITICAL_SECTION *Get() { return &mSection; }
    operator CRITICAL_SECTION *() { return &mSection; }

private:
    CRITICAL_SECTION mSection;
};
} // namespace sys

// Enters the section on construction and leaves it on destruction.
class CritSecLock
{
public:
    explicit CritSecLock(CRITICAL_SECTION *section) : mSection(section) { EnterCriticalSection(mSection); }
    explicit CritSecLock(sys::CriticalSection &section) : CritSecLock(section.Get()) {}
    ~CritSecLock() { LeaveCriticalSection(mSection); }
    CritSecLock(const CritSecLock &) = delete;
    CritSecLock &operator=(const CritSecLock &) = delete;

private:
    CRITICAL_SECTION *mSection;
};
