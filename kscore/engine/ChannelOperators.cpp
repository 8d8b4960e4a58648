/*
 * Changes one attribute value in place by a fixed step, a scale factor or an outright setting,
 * holding results in percent to 0 to 100.
 */
#include "kscore/engine/ChannelOperators.h"

#include <algorithm>
#include <cstdint>

namespace ChnlOp {

namespace {

// Wide arithmetic: an operator's amount or factor may be any 32-bit number.
LONG ClampPercent(std::int64_t percent)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(percent, 0, 100));
}

} // namespace

void AdjustFixed::Apply(AttributeValueRef &value)
{
    if (mDmx)
        value.AddRaw(mAmount);
    else
        value.SetPercent(ClampPercent(std::int64_t{value.GetPercent()} + mAmount));
}

void AdjustRelative::Apply(AttributeValueRef &value)
{
    // Division drops the fraction: 33 at factor 50 gives 16, while 50 at factor 300 is cut to 100.
    value.SetPercent(ClampPercent(std::int64_t{value.GetPercent()} * mFactor / 100));
}

void SetToValue::Apply(AttributeValueRef &value)
{
    if (mDmx)
        value.SetRaw(mValue);
    else
        value.SetPercent(static_cast<LONG>(std::min<DWORD>(mValue, 100)));
}

} // namespace ChnlOp
