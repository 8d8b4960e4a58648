/*
 * Supplies cell data for fixed text and for offset integers.
 */
#include "latticor/StandardCells.h"

namespace NKGrid {

ORX::String ReadOnlyString::GetString()
{
    return mText;
}

void ReadOnlyString::SetString(const ORX::String &) {}

std::uint32_t CellUint32Validator::GetValue()
{
    return mValue + mOffset;
}

void CellUint32Validator::SetValue(std::uint32_t value)
{
    // Limits apply to the shown value: with range 1 to 10 and offset 1, typing 15 stores 9 and
    // typing 0 stores 0.
    if (value > mMaximum)
        mValue = mMaximum - mOffset;
    else if (value >= mMinimum)
        mValue = value - mOffset;
    else
        mValue = mMinimum - mOffset;
}

} // namespace NKGrid
