#pragma once
// The level changes the adjust commands apply to each selected attribute of a copy of the mimic's values:
// a fixed step, a factor, or one value, each as a percentage or as a raw DMX-scale number of the
// attribute's own width.

#include "kscore/model/AttributeValues.h"
#include "platform/Types.h"

namespace ChnlOp {

// Percent: the rounded percentage plus the amount, held to 0..100. DMX: the amount added to the raw value,
// held to the width's range (a 32-bit value stays as it is).
class AdjustFixed final : public IChannelOperator
{
public:
    AdjustFixed(LONG amount, bool dmx) : mAmount(amount), mDmx(dmx) {}
    void Apply(AttributeValueRef &value) override;

private:
    LONG mAmount;
    bool mDmx;
};

// The rounded percentage times the factor over 100 (truncated), held to 0..100.
class AdjustRelative final : public IChannelOperator
{
public:
    explicit AdjustRelative(LONG factorPercent) : mFactor(factorPercent) {}
    void Apply(AttributeValueRef &value) override;

private:
    LONG mFactor;
};

// Percent: the value as a percentage (above 100 gives 100). DMX: stored raw, at most the width's maximum.
class SetToValue final : public IChannelOperator
{
public:
    SetToValue(DWORD value, bool dmx) : mValue(value), mDmx(dmx) {}
    void Apply(AttributeValueRef &value) override;

private:
    DWORD mValue;
    bool mDmx;
};

} // namespace ChnlOp
