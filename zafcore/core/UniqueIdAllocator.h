#pragma once
// Process-wide unique 32-bit ids: (range << 16) | index from 255 ranges, each with a use count.
// Ids are never reused: a range's next index only grows.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IDynamicIdFactory.h"

#include <array>

class UniqueIdAllocator final : public ComPart<IUniqueIdAllocator>
{
public:
    static constexpr DWORD kRangeCount = 255;
    // A range whose next index reaches this value is full.
    static constexpr WORD kFullRange = 0xFFFF;

    explicit UniqueIdAllocator(IUnknown *controller) : ComPart(controller) {}

    HRESULT AllocateId(DWORD *id) override;
    // Ids whose range is 255 or more address no range: E_INVALIDARG, nothing changes.
    HRESULT AddRefId(DWORD id) override;
    HRESULT ReleaseId(DWORD id) override;

    DWORD UseCount(DWORD range) const { return range < kRangeCount ? mRanges[range].useCount : 0; }

private:
    struct Range
    {
        WORD nextIndex = 0;
        DWORD useCount = 0;
    };
    std::array<Range, kRangeCount> mRanges{};
};
