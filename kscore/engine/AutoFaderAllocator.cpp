/*
 * Hands out fade slots by index from blocks that are made on demand, and ticks every slot of the
 * blocks that exist. Allocate searches from a hint, going round the whole pool once, and claims a
 * slot through its own atomic flags, so the pool needs no lock. Free returns the slot and pulls
 * the hint back down.
 */
#include "kscore/engine/AutoFaderAllocator.h"

#include "platform/HResult.h"

#include <new>

AutoFaderAllocator::AutoFaderAllocator(const IClock &clock) : mStopwatch(clock) {}

AutoFaderAllocator::~AutoFaderAllocator()
{
    // The slots go with the pool, so a slot pointer obtained from Allocate must not be used after
    // this.
    for (std::atomic<AutoFadeSlot *> &block : mBlocks)
        delete[] block.load(std::memory_order_acquire);
}

HRESULT AutoFaderAllocator::Tick()
{
    TickBy(mStopwatch.ElapsedMs());
    return S_OK;
}

void AutoFaderAllocator::TickBy(std::int64_t ms)
{
    for (std::atomic<AutoFadeSlot *> &block : mBlocks)
        if (AutoFadeSlot *slots = block.load(std::memory_order_acquire))
            for (DWORD i = 0; i < kBlockSlots; ++i)
                slots[i].Tick(ms);
}

AutoFadeSlot *AutoFaderAllocator::Slot(DWORD index)
{
    if (index >= kSlotCount)
        return nullptr;
    // Index 300, for example, is slot 44 of block 1.
    AutoFadeSlot *slots = mBlocks[index / kBlockSlots].load(std::memory_order_acquire);
    return slots ? &slots[index % kBlockSlots] : nullptr;
}

AutoFadeSlot *AutoFaderAllocator::madeBlock(DWORD block)
{
    AutoFadeSlot *slots = mBlocks[block].load(std::memory_order_acquire);
    if (slots)
        return slots;
    AutoFadeSlot *made = new (std::nothrow) AutoFadeSlot[kBlockSlots];
    if (!made)
        return nullptr;
    // Two threads may make the same block at once: the first one published is kept.
    if (mBlocks[block].compare_exchange_strong(slots, made, std::memory_order_acq_rel))
        return made;
    // The failed exchange has put the other thread's block into slots, so this unused one is
    // dropped and both threads share the same block.
    delete[] made;
    return slots;
}

HRESULT AutoFaderAllocator::Allocate(ILightSourceObserver *owner, DWORD *index, AutoFadeSlot **slot)
{
    const DWORD start = mNextFree.load(std::memory_order_relaxed) % kSlotCount;
    for (DWORD n = 0; n < kSlotCount; ++n)
    {
        // The search wraps, so a start at 4095 goes on with 0, and slots below a stale hint are
        // still tried.
        const DWORD i = (start + n) % kSlotCount;
        AutoFadeSlot *slots = madeBlock(i / kBlockSlots);
        if (slots && slots[i % kBlockSlots].Take(owner))
        {
            mNextFree.store((i + 1) % kSlotCount, std::memory_order_relaxed);
            if (index)
                *index = i;
            if (slot)
                *slot = &slots[i % kBlockSlots];
            return S_OK;
        }
    }
    if (index)
        *index = kNoSlot;
    if (slot)
        *slot = nullptr;
    return E_FAIL;
}

HRESULT AutoFaderAllocator::Free(DWORD index, DWORD)
{
    if (index >= kSlotCount)
        return E_INVALIDARG;
    // A slot of a block never made was never taken: there is nothing to give back.
    if (AutoFadeSlot *slot = Slot(index))
        slot->Give();
    // The lowest free slot is taken first, as ever: the search starts no later than this one.
    DWORD next = mNextFree.load(std::memory_order_relaxed);
    // The slot is given back before the hint moves; otherwise a search could start at it, find it
    // taken and pass on. A failed exchange reloads next, and the loop ends once the hint is at or
    // below this index.
    while (index < next && !mNextFree.compare_exchange_weak(next, index, std::memory_order_relaxed))
    {
    }
    return S_OK;
}
