#include "kscore/engine/AutoFaderAllocator.h"

#include "platform/HResult.h"

AutoFaderAllocator::AutoFaderAllocator(const IClock &clock)
    : mSlots(std::make_unique<AutoFadeSlot[]>(kSlotCount)), mStopwatch(clock)
{
}

HRESULT AutoFaderAllocator::Tick()
{
    TickBy(mStopwatch.ElapsedMs());
    return S_OK;
}

void AutoFaderAllocator::TickBy(std::int64_t ms)
{
    for (DWORD i = 0; i < kSlotCount; ++i)
        mSlots[i].Tick(ms);
}

HRESULT AutoFaderAllocator::Allocate(ILightSourceObserver *owner, DWORD *index, AutoFadeSlot **slot)
{
    const DWORD start = mNextFree.load(std::memory_order_relaxed) % kSlotCount;
    for (DWORD n = 0; n < kSlotCount; ++n)
    {
        const DWORD i = (start + n) % kSlotCount;
        if (mSlots[i].Take(owner))
        {
            mNextFree.store((i + 1) % kSlotCount, std::memory_order_relaxed);
            if (index)
                *index = i;
            if (slot)
                *slot = &mSlots[i];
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
    mSlots[index].Give();
    // The lowest free slot is taken first, as ever: the search starts no later than this one.
    DWORD next = mNextFree.load(std::memory_order_relaxed);
    while (index < next && !mNextFree.compare_exchange_weak(next, index, std::memory_order_relaxed))
    {
    }
    return S_OK;
}
