#include "kscore/engine/Schedular.h"

#include "platform/HResult.h"

#include <algorithm>

void Schedular::insertSorted(std::list<Entry> &single)
{
    const std::int64_t due = single.front().due;
    auto after = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry &e) { return e.due > due; });
    mEntries.splice(after, single);
}

HRESULT Schedular::Schedule(IScheduledAction *action, DWORD delayMs)
{
    if (!action)
        return E_POINTER;
    std::list<Entry> single;
    single.push_back(Entry{COMPtr<IScheduledAction>(action), NowMs() + std::int64_t(delayMs)});
    CritSecLock lock(mLock);
    if (mClosed)
        return E_FAIL;
    insertSorted(single);
    return S_OK;
}

HRESULT Schedular::Cancel(IScheduledAction *action)
{
    std::list<Entry> removed;
    CritSecLock lock(mLock);
    auto it = std::find_if(mEntries.begin(), mEntries.end(),
                           [&](const Entry &e) { return e.action.get() == action; });
    if (it != mEntries.end())
        removed.splice(removed.begin(), mEntries, it);
    return S_OK;
}

HRESULT Schedular::Close()
{
    std::list<Entry> dropped;
    CritSecLock lock(mLock);
    mClosed = true;
    dropped.swap(mEntries);
    return S_OK;
}

HRESULT Schedular::GetDelayLeft(IScheduledAction *action, DWORD *leftMs)
{
    if (!leftMs)
        return E_POINTER;
    *leftMs = 0;
    CritSecLock lock(mLock);
    auto it = std::find_if(mEntries.begin(), mEntries.end(),
                           [&](const Entry &e) { return e.action.get() == action; });
    if (it == mEntries.end())
        return S_FALSE;
    const std::int64_t left = it->due - NowMs();
    *leftMs = left > 0 ? static_cast<DWORD>(std::min<std::int64_t>(left, 0xFFFFFFFF)) : 0;
    return S_OK;
}

std::size_t Schedular::EntryCount()
{
    CritSecLock lock(mLock);
    return mEntries.size();
}

HRESULT Schedular::Tick(DWORD elapsedMs)
{
    const std::int64_t now = mNow.fetch_add(elapsedMs, std::memory_order_acq_rel) + elapsedMs;
    // Declared before the lock, so an action that is let go is released after the lock is left.
    std::list<Entry> running;
    CritSecLock lock(mLock);
    if (mClosed || mEntries.empty() || mEntries.front().due >= now)
        return S_OK;
    running.splice(running.begin(), mEntries, mEntries.begin());
    // An action that writes nothing is finished rather than run again at once.
    DWORD next = IScheduledAction::kFinished;
    running.front().action->Execute(this, &next);
    if (next != IScheduledAction::kFinished && !mClosed)
    {
        // Counted from when the entry fell due, not from the late tick that ran it, so a periodic action
        // keeps its period on average (a 100 ms chase steps ten times a second with 10 ms passes). An
        // action that has fallen a whole period behind (the engine stalled, the period shortened) starts
        // again from now instead of running a burst of catch-up steps.
        const std::int64_t fromDue = running.front().due + std::int64_t(next);
        running.front().due = fromDue > now ? fromDue : now + std::int64_t(next);
        insertSorted(running);
    }
    return S_OK;
}
