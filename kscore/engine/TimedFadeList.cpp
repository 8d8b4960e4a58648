/*
 * Holds the present level of each dimmer and a list of the dimmers still moving. Add lists the
 * fades, Tick moves them by the time gone by and stores the rounded levels, and MergeInto and the
 * copying calls read what Tick stored. A finished fade costs nothing more, as its level stays in
 * the block after its entry is gone.
 */
#include "kscore/engine/TimedFadeList.h"

#include "platform/HResult.h"

#include <algorithm>
#include <cmath>

TimedFadeList::TimedFadeList(const IClock &clock) : mClock(clock)
{
    mEntries.reserve(kDimmers);
}

HRESULT TimedFadeList::Add(const Target *targets, std::size_t count)
{
    if (count && !targets)
        return E_POINTER;
    if (std::any_of(targets, targets + count, [](const Target &t) { return t.dimmer >= kDimmers; }))
        return E_INVALIDARG;
    CritSecLock lock(mLock);
    // Tick leaves the clock unread while the list is empty, so the last tick may be old; without
    // this reset a first fade would jump by the whole idle time.
    if (mEntries.empty())
        mLastTick = mClock.NowMicros();
    for (std::size_t i = 0; i < count; ++i)
    {
        const Target &t = targets[i];
        auto it = std::find_if(mEntries.begin(), mEntries.end(),
                               [&](const Entry &e) { return e.dimmer == t.dimmer; });
        // A dimmer given twice finds the entry just made for it, so its last level wins.
        if (it != mEntries.end())
            it->target = t.level;
        else
            mEntries.push_back({t.dimmer, static_cast<double>(mLevels[t.dimmer]), t.level});
    }
    return S_OK;
}

void TimedFadeList::Tick()
{
    CritSecLock lock(mLock);
    if (mEntries.empty())
        return;
    const std::int64_t now = mClock.NowMicros();
    // A clock that steps back counts as no time; 200 ms give a step of 51 levels.
    const double step = static_cast<double>(std::max<std::int64_t>(now - mLastTick, 0)) * kRate;
    mLastTick = now;
    auto finished = [&](Entry &e) {
        const double target = e.target;
        bool done;
        // The direction comes from the rounded level. At 99.6 going to 100 the stored level is 100
        // already, so the other branch runs, and its max lands on 100 and ends the fade.
        if (mLevels[e.dimmer] < e.target)
        {
            e.current = std::min(e.current + step, target);
            done = e.current >= target;
        }
        else
        {
            e.current = std::max(e.current - step, target);
            done = e.current <= target;
        }
        // The fraction stays in the entry: a 1 ms pass moves 0.255 levels, which a byte alone
        // would lose.
        mLevels[e.dimmer] = static_cast<BYTE>(std::lround(e.current));
        return done;
    };
    // The predicate also moves the fade, which works because remove_if applies it exactly once to
    // each entry.
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), finished), mEntries.end());
}

void TimedFadeList::MergeInto(BYTE *output, std::size_t bytes)
{
    CritSecLock lock(mLock);
    const std::size_t n = std::min<std::size_t>(bytes, kDimmers);
    for (std::size_t i = 0; i < n; ++i)
        output[i] = std::max(output[i], mLevels[i]);
}

BYTE TimedFadeList::Level(DWORD dimmer)
{
    CritSecLock lock(mLock);
    return dimmer < kDimmers ? mLevels[dimmer] : 0;
}

DWORD TimedFadeList::CopyLevels(BYTE *copy, DWORD size)
{
    CritSecLock lock(mLock);
    const DWORD count = std::min(size, kDimmers);
    std::copy_n(mLevels.begin(), count, copy);
    return count;
}

DWORD TimedFadeList::CopyTargets(BYTE *copy, DWORD size)
{
    CritSecLock lock(mLock);
    const DWORD count = std::min(size, kDimmers);
    std::copy_n(mLevels.begin(), count, copy);
    for (const Entry &e : mEntries)
        if (e.dimmer < count)
            copy[e.dimmer] = e.target;
    return count;
}

std::size_t TimedFadeList::ActiveCount()
{
    CritSecLock lock(mLock);
    return mEntries.size();
}
