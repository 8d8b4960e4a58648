#pragma once
// The pool of 4096 automatic-fade slots (see IAutoFadeAllocator and AutoFadeSlot). Its slots are made in
// sixteen blocks of 256, a block when the first of its slots is taken, and kept until the pool goes: a new
// show's mimic and scene fader take the first 2,048, the other half is made only as far as the show's
// sequences need it, and a tick passes over the blocks made only. Taking a slot of a block already made and
// giving a slot back allocate nothing, and the lowest free slot is taken. The search starts at the lowest
// slot that may be free, so the slots a new show takes one after another cost one test each instead of a walk
// past every slot taken before. A tick is one pass over the slots made in which idle, ready and arrived slots
// cost one test each. A tick reads the clock and passes the whole milliseconds since the previous tick;
// the fraction of a millisecond is kept for the next one.
//
// Threads: Tick on the engine thread, which makes no block; Allocate and Free on any thread. Taking the
// first slot of a block allocates the block: the slots' owners are made on the GUI thread, never on the
// engine thread.

#include "kscore/engine/AutoFadeSlot.h"
#include "kscore/engine/MillisecondStopwatch.h"
#include "kscore/model/IAutoFadeAllocator.h"
#include "platform/com/ComObject.h"

#include <array>
#include <atomic>

class AutoFaderAllocator final : public SharedComObject<IAutoFadeAllocator>
{
public:
    static constexpr DWORD kSlotCount = 4096;
    static constexpr DWORD kBlockSlots = 256;

    // The time of the first tick counts from here.
    explicit AutoFaderAllocator(const IClock &clock);

    // IAutoFadeAllocator
    HRESULT Tick() override;
    HRESULT Allocate(ILightSourceObserver *owner, DWORD *index, AutoFadeSlot **slot) override;
    HRESULT Free(DWORD index, DWORD reserved) override;

    // Ticks every slot made by the milliseconds, as Tick does with the clock's.
    void TickBy(std::int64_t ms);
    // The slot of the index; null while its block is not made (none of its slots was ever taken).
    AutoFadeSlot *Slot(DWORD index);

private:
    static constexpr DWORD kBlockCount = kSlotCount / kBlockSlots;

    ~AutoFaderAllocator() override;

    // The block's slots, made now when they are not yet; null when they could not be made.
    AutoFadeSlot *madeBlock(DWORD block);

    // Each block is published once, whole, and never replaced until the pool goes.
    std::array<std::atomic<AutoFadeSlot *>, kBlockCount> mBlocks{};
    // Every slot below it is taken (Allocate moves it up past the slot it took, Free down to the slot
    // freed); only a hint under contention, as every slot is looked at before the pool is found full.
    std::atomic<DWORD> mNextFree{0};
    // Read by the engine thread's tick alone.
    MillisecondStopwatch mStopwatch;
};
