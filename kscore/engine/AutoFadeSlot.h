#pragma once
// One slot of the automatic-fade pool (AutoFaderAllocator) and the handle by which its owner drives it.
//
// A slot moves a 16.16 fixed-point level from a start level towards a target level, after a wait, in the
// fade time; the engine pass ticks it with the whole milliseconds that passed. The slot keeps how far into
// the fade it stands, in milliseconds, and each tick computes the level from that position over the fade
// time, so a fade of any length (1 ms to 99:59.999) arrives on the first tick at or past its time instead
// of drifting by a rounded step per millisecond; a fade time of 0 counts as 1 ms (the whole range in the
// first tick that moves). States: idle (never set up), ready, waiting, fading, arrived, returning (sent
// back towards the start, the position counting down), waiting back (counting the wait down after a Back
// during the wait). A slot whose start equals its target has arrived on its first tick, so a fade always
// ends. The arithmetic is 64-bit: a level range times the longest fade never overflows.
//
// Threads: the engine thread ticks; the GUI and engine threads set up, go, send back and hold. Every
// change is made under the slot's lock; the level and the state are atomics, so the tick's test of an
// idle slot and the owners' reads of the level take no lock. The owner is told of a change of the whole
// level under the lock, so once the slot is given back no notification reaches its former owner.

#include "kscore/lib/util/CriticalSection.h"
#include "platform/Types.h"

#include <atomic>
#include <cstdint>

struct IAutoFadeAllocator;
struct ILightSourceObserver;

class AutoFadeSlot
{
public:
    enum State : DWORD
    {
        kIdle = 0,
        kReady = 1,
        kWaiting = 2,
        kFading = 3,
        kArrived = 4,
        kReturning = 5,
        kWaitingBack = 6,
    };
    // Flag bits.
    static constexpr DWORD kInUse = 1;
    static constexpr DWORD kSuspended = 2;
    AutoFadeSlot() = default;
    AutoFadeSlot(const AutoFadeSlot &) = delete;
    AutoFadeSlot &operator=(const AutoFadeSlot &) = delete;

    // Ready to fade from one level to another after the wait; the held and in-use flags stay.
    void Setup(BYTE from, BYTE to, DWORD waitMs, DWORD fadeMs);
    // Starts (ready: the wait begins) or resumes towards the target; clears a hold. An arrived slot
    // stays as it is.
    void Go();
    // Sends the slot back towards the start level (during the wait: the counted wait is counted down).
    void Back();
    // Freezes a waiting, fading or returning slot until the next Go or Back.
    void Hold();
    // Advances the slot by the milliseconds; tells the owner when the whole level changed.
    void Tick(std::int64_t ms);

    // The whole level 0-255.
    BYTE Level() const { return static_cast<BYTE>(mCurrent.load(std::memory_order_relaxed) >> 16); }
    DWORD GetState() const { return mState.load(std::memory_order_acquire); }
    bool IsHeld();
    DWORD Flags() const { return mFlags.load(std::memory_order_acquire); }
    // Sets the flags word (in use, suspended) as it stands.
    void SetFlags(DWORD flags) { mFlags.store(flags, std::memory_order_release); }

    // For the pool: takes a free slot for the owner; false when it is in use.
    bool Take(ILightSourceObserver *owner);
    // For the pool: the slot is free again and its owner forgotten.
    void Give();

private:
    // Moves the position by ms towards the end of the fade (forward) or its start and sets the level
    // from it; true when the position reached that end (the level then stands on the target or the start).
    bool move(std::int64_t ms, bool forward);
    void setState(DWORD state) { mState.store(state, std::memory_order_release); }

    sys::CriticalSection mLock;
    // Milliseconds; levels in 16.16 (level byte << 16). The position runs from 0 (the start level) to the
    // fade time (the target level).
    std::int64_t mWait = 0;
    std::int64_t mFrom = 0;
    std::int64_t mTo = 0;
    std::int64_t mElapsed = 0;
    std::int64_t mFadeMs = 1;
    std::int64_t mPosition = 0;
    std::atomic<std::int64_t> mCurrent{0};
    std::atomic<DWORD> mFlags{0};
    std::atomic<DWORD> mState{kIdle};
    ILightSourceObserver *mOwner = nullptr;
    bool mHeld = false;
};

// What an owner keeps of one slot it drives. A handle whose Allocate failed has no slot and does nothing.
class AutoFadeHandle
{
public:
    // Takes a slot of the pool for the owner; false when the pool is exhausted.
    bool Allocate(IAutoFadeAllocator *pool, ILightSourceObserver *owner);
    // Gives the slot back to the pool; the handle has none afterwards.
    void Free(IAutoFadeAllocator *pool);

    void Setup(BYTE from, BYTE to, DWORD waitMs, DWORD fadeMs)
    {
        if (mSlot)
            mSlot->Setup(from, to, waitMs, fadeMs);
    }
    void Go()
    {
        if (mSlot)
            mSlot->Go();
    }
    void Back()
    {
        if (mSlot)
            mSlot->Back();
    }
    void Hold()
    {
        if (mSlot)
            mSlot->Hold();
    }
    BYTE Level() const { return mSlot ? mSlot->Level() : 0; }
    DWORD GetState() const { return mSlot ? mSlot->GetState() : AutoFadeSlot::kIdle; }
    bool IsInUse() const { return mSlot && mSlot->Flags() != 0; }
    bool IsSuspended() const { return mSlot && (mSlot->Flags() & AutoFadeSlot::kSuspended) != 0; }
    AutoFadeSlot *Slot() const { return mSlot; }
    DWORD Index() const { return mIndex; }

private:
    AutoFadeSlot *mSlot = nullptr;
    DWORD mIndex = 0xFFFFFFFF;
};
