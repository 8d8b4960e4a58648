#pragma once
// The pool of 4096 automatic-fade slots (see IAutoFadeAllocator and AutoFadeSlot), built once: taking and
// giving back a slot allocates nothing, and the lowest free slot is taken. The search starts at the lowest
// slot that may be free, so the two thousand a new show's mimic and scene fader take one after another
// cost one test each instead of a walk past every slot taken before. A tick is one pass over the array in
// which idle, ready and arrived slots cost one test each. A tick reads the clock and passes the whole
// milliseconds since the previous tick; the fraction of a millisecond is kept for the next one.
//
// Threads: Tick on the engine thread; Allocate and Free on any thread.

#include "kscore/engine/AutoFadeSlot.h"
#include "kscore/engine/MillisecondStopwatch.h"
#include "kscore/model/IAutoFadeAllocator.h"
#include "platform/com/ComObject.h"

#include <atomic>
#include <memory>

class AutoFaderAllocator final : public SharedComObject<IAutoFadeAllocator>
{
public:
    static constexpr DWORD kSlotCount = 4096;

    // The time of the first tick counts from here.
    explicit AutoFaderAllocator(const IClock &clock);

    // IAutoFadeAllocator
    HRESULT Tick() override;
    HRESULT Allocate(ILightSourceObserver *owner, DWORD *index, AutoFadeSlot **slot) override;
    HRESULT Free(DWORD index, DWORD reserved) override;

    // Ticks every slot by the milliseconds, as Tick does with the clock's.
    void TickBy(std::int64_t ms);
    AutoFadeSlot &Slot(DWORD index) { return mSlots[index]; }

private:
    ~AutoFaderAllocator() override = default;

    std::unique_ptr<AutoFadeSlot[]> mSlots;
    // Every slot below it is taken (Allocate moves it up past the slot it took, Free down to the slot
    // freed); only a hint under contention, as every slot is looked at before the pool is found full.
    std::atomic<DWORD> mNextFree{0};
    // Read by the engine thread's tick alone.
    MillisecondStopwatch mStopwatch;
};
