/*
 * Hands out ids from the lowest range that still has room and counts uses per range, not per id.
 */
#include "zafcore/core/UniqueIdAllocator.h"

HRESULT UniqueIdAllocator::AllocateId(DWORD *id)
{
    if (!id)
        return E_POINTER;
    for (DWORD range = 0; range < kRangeCount; ++range)
    {
        // With range 1 at index 5 the id is 0x00010005. The last index given is 0xFFFE, after
        // which the next range serves.
        Range &r = mRanges[range];
        if (r.nextIndex == kFullRange)
            continue;
        *id = (range << 16) | r.nextIndex;
        ++r.nextIndex;
        ++r.useCount;
        return S_OK;
    }
    return E_FAIL;
}

HRESULT UniqueIdAllocator::AddRefId(DWORD id)
{
    const DWORD range = id >> 16;
    if (range >= kRangeCount)
        return E_INVALIDARG;
    ++mRanges[range].useCount;
    return S_OK;
}

HRESULT UniqueIdAllocator::ReleaseId(DWORD id)
{
    const DWORD range = id >> 16;
    if (range >= kRangeCount)
        return E_INVALIDARG;
    // Refusing here keeps the unsigned count from wrapping below zero.
    if (mRanges[range].useCount == 0)
        return E_FAIL;
    --mRanges[range].useCount;
    return S_OK;
}
