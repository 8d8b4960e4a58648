#pragma once
// The show's scheduler (see ISchedular): entries sorted by due time on the scheduler's own clock, the sum
// of the milliseconds the engine pass has fed it. The clock and the due times are 64-bit, so the order
// stays right long after 2^31 ms (24.8 days) of running.
//
// Threads: Tick on the engine thread; Schedule, Cancel and Close on any thread. One re-entrant lock
// serialises every list change and the action's run, so an action may schedule from inside Execute.
// The running entry is taken out of the list while it runs: a Cancel made meanwhile never reaches it.

#include "kscore/lib/util/CriticalSection.h"
#include "kscore/model/ISchedular.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

#include <atomic>
#include <cstdint>
#include <list>

class Schedular final : public SharedComObject<ISchedular>
{
public:
    Schedular() = default;

    // ISchedular
    HRESULT Tick(DWORD elapsedMs) override;
    HRESULT Schedule(IScheduledAction *action, DWORD delayMs) override;
    HRESULT Cancel(IScheduledAction *action) override;
    HRESULT Close() override;
    HRESULT GetDelayLeft(IScheduledAction *action, DWORD *leftMs) override;

    std::int64_t NowMs() const { return mNow.load(std::memory_order_acquire); }
    std::size_t EntryCount();

private:
    ~Schedular() override = default;

    struct Entry
    {
        COMPtr<IScheduledAction> action;
        std::int64_t due;
    };

    // Moves the entries of the one-entry list into place by due time, after every entry due no later.
    void insertSorted(std::list<Entry> &single);

    sys::CriticalSection mLock;
    std::list<Entry> mEntries;
    std::atomic<std::int64_t> mNow{0};
    bool mClosed = false;
};
