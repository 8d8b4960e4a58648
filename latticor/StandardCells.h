#pragma once

#include "latticor/CellData.h"

namespace NKGrid {

// A text the user sees but cannot change.
class LATTICOR_EXPORT ReadOnlyString : public RefCounted<CellStringData>
{
public:
    explicit ReadOnlyString(const ORX::String &text) : mText(text) {}
    ORX::String GetString() override;
    void SetString(const ORX::String &text) override;

private:
    ORX::String mText;
};

// Shows a client's integer plus an offset and stores what the user types back without the offset,
// kept within [minimum, maximum]: a zero-based number shows one-based with offset 1.
class LATTICOR_EXPORT CellUint32Validator : public RefCounted<CellUint32Data>
{
public:
    CellUint32Validator(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t offset,
                        std::uint32_t &value)
        : mMinimum(minimum), mMaximum(maximum), mOffset(offset), mValue(value)
    {
    }
    std::uint32_t GetValue() override;
    void SetValue(std::uint32_t value) override;

private:
    std::uint32_t mMinimum;
    std::uint32_t mMaximum;
    std::uint32_t mOffset;
    std::uint32_t &mValue;
};

} // namespace NKGrid
