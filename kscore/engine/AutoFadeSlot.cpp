/*
 * Runs a timed level change as a small state machine: Setup makes the slot ready, Go starts the
 * wait, and Tick carries it through the wait and the fade until it arrives. Back turns it round,
 * so that it runs down to the start level, counts the wait down and is ready again. The level is
 * always computed from the position in the fade, and the owner hears of it only when the whole
 * level differs after a tick.
 */
#include "kscore/engine/AutoFadeSlot.h"

#include "kscore/engine/ILightSource.h"
#include "kscore/model/IAutoFadeAllocator.h"

#include <algorithm>

void AutoFadeSlot::Setup(BYTE from, BYTE to, DWORD waitMs, DWORD fadeMs)
{
    CritSecLock lock(mLock);
    // The fade time divides in move, so it must never be 0.
    mFadeMs = fadeMs == 0 ? 1 : fadeMs;
    mPosition = 0;
    mFrom = std::int64_t(from) << 16;
    mTo = std::int64_t(to) << 16;
    mCurrent.store(mFrom, std::memory_order_relaxed);
    mWait = waitMs;
    mElapsed = 0;
    setState(kReady);
}

void AutoFadeSlot::Go()
{
    CritSecLock lock(mLock);
    switch (GetState())
    {
    case kIdle:
    case kReady:
        setState(kWaiting);
        mHeld = false;
        break;
    case kReturning:
    case kWaitingBack:
        // Go after a Back resumes from the current position; a slot that was counting its wait
        // down starts fading at once, without the rest of the wait.
        setState(kFading);
        mHeld = false;
        break;
    case kWaiting:
    case kFading:
        mHeld = false;
        break;
    default:
        break;
    }
}

void AutoFadeSlot::Back()
{
    CritSecLock lock(mLock);
    switch (GetState())
    {
    case kWaiting:
        setState(kWaitingBack);
        mHeld = false;
        break;
    case kFading:
        setState(kReturning);
        mHeld = false;
        break;
    case kArrived:
        setState(kReturning);
        break;
    default:
        mHeld = false;
        break;
    }
}

void AutoFadeSlot::Hold()
{
    CritSecLock lock(mLock);
    const DWORD state = GetState();
    if (state == kWaiting || state == kFading || state == kReturning || state == kWaitingBack)
        mHeld = true;
}

bool AutoFadeSlot::IsHeld()
{
    CritSecLock lock(mLock);
    return mHeld;
}

// For a fade from 0 to 255 in 1000 ms, position 500 gives 16711680 x 500 / 1000 = 8355840, which
// Level reads as 127. The position is clamped at both ends, so a late tick cannot overshoot.
bool AutoFadeSlot::move(std::int64_t ms, bool forward)
{
    // Nothing to move: the slot stands on its target already.
    if (forward && mFrom == mTo)
        mPosition = mFadeMs;
    else if (forward)
        mPosition = std::min(mPosition + ms, mFadeMs);
    else
        mPosition = std::max(mPosition - ms, std::int64_t(0));
    // Truncated toward zero, so a level leaves its start only once it has covered a whole step.
    mCurrent.store(mFrom + (mTo - mFrom) * mPosition / mFadeMs, std::memory_order_relaxed);
    return forward ? mPosition == mFadeMs : mPosition == 0;
}

void AutoFadeSlot::Tick(std::int64_t ms)
{
    // Idle, ready and arrived slots cost this one test.
    const DWORD seen = GetState();
    if (seen == kIdle || seen == kReady || seen == kArrived || (Flags() & kSuspended) != 0)
        return;
    CritSecLock lock(mLock);
    // Another thread may have changed the hold, the flags or the state since the test without the
    // lock, so they are read again.
    if (mHeld || (Flags() & kSuspended) != 0)
        return;
    const BYTE before = Level();
    switch (GetState())
    {
    case kWaiting:
        mElapsed += ms;
        // With a wait of 100 and 90 counted, a tick of 20 reaches 110, ends the wait and also
        // moves the fade by its full 20 ms.
        if (mElapsed <= mWait)
            break;
        setState(kFading);
        [[fallthrough]];
    case kFading:
        if (move(ms, true))
            setState(kArrived);
        break;
    case kReturning:
        if (move(ms, false))
            setState(kWaitingBack);
        break;
    case kWaitingBack:
        mElapsed -= ms;
        if (mElapsed < 1)
            setState(kReady);
        // The level already rests on the start here, so there is no change to tell.
        return;
    default:
        return;
    }
    if (mOwner && Level() != before)
        mOwner->OnLightSourceChanged();
}

bool AutoFadeSlot::Take(ILightSourceObserver *owner)
{
    DWORD expected = 0;
    // The exchange succeeds only on a flags word of 0, so of two threads after the same slot just
    // one gets it.
    if (!mFlags.compare_exchange_strong(expected, kInUse, std::memory_order_acq_rel))
        return false;
    CritSecLock lock(mLock);
    mOwner = owner;
    return true;
}

// State and levels stay as they were, so the next owner has to call Setup before it drives the
// slot.
void AutoFadeSlot::Give()
{
    CritSecLock lock(mLock);
    mOwner = nullptr;
    SetFlags(0);
}

bool AutoFadeHandle::Allocate(IAutoFadeAllocator *pool, ILightSourceObserver *owner)
{
    // A slot the handle still has is forgotten here, not given back, so Free comes before a second
    // Allocate.
    mSlot = nullptr;
    mIndex = IAutoFadeAllocator::kNoSlot;
    if (!pool)
        return false;
    AutoFadeSlot *slot = nullptr;
    DWORD index = IAutoFadeAllocator::kNoSlot;
    if (FAILED(pool->Allocate(owner, &index, &slot)) || !slot)
        return false;
    mSlot = slot;
    mIndex = index;
    return true;
}

void AutoFadeHandle::Free(IAutoFadeAllocator *pool)
{
    if (mSlot && pool)
        pool->Free(mIndex, 0);
    mSlot = nullptr;
    mIndex = IAutoFadeAllocator::kNoSlot;
}
