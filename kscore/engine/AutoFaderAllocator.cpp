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
    for (DWORD i = 0; i < kSlotCount; ++i)
    {
        if (mSlots[i].Take(owner))
        {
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
    return S_OK;
}
