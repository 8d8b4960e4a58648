#pragma once
// Integer adjusters: a signed value held within [minimum, maximum], shown in decimal with optional
// units. ADJ::Int crosses as a signed integer, ADJ::NInt crosses one lower than it shows (a count
// from 0 shown from 1), ADJ::Bool is 0 or 1 and reads only "TRUE" (any letter case) as true.

#include "kscore/lib/adjust/Adjuster.h"

namespace ADJ {

class IntBase : public Adjuster
{
public:
    IntBase(LONG lifetime, LONG valueKind, DWORD adjusterId, DWORD messageId);
    IntBase(LONG lifetime, LONG valueKind);
    using Adjuster::SetDouble;
    using Adjuster::SetText;

    // Stores the four as given (the value is not clamped, the site not told) and sends
    // kAdjusterRangeChanged.
    void SetRange(LONG minimum, LONG maximum, LONG value, const ORX::String &units);
    // The value clamped to the limits, by the change protocol.
    void SetClampedValue(LONG value, bool final);
    // Applies a value of an undo action: clamped, the final flag true.
    void ApplyActionValue(LONG value) { SetClampedValue(value, true); }

    LONG Value() const { return mValue; }
    LONG Minimum() const { return mMinimum; }
    LONG Maximum() const { return mMaximum; }

    // Rounds half up: the integer part of floor(v + 0.5), clamped.
    void SetDouble(double value, bool final) override;
    void SetText(const ORX::String &text, bool final) override;
    // p x (maximum - minimum) + minimum, truncated towards zero, clamped.
    HRESULT SetPosition(double position, bool final) override;
    void Increment(LONG count, bool final) override;
    void Decrement(LONG count, bool final) override;
    double GetDouble() override { return mValue; }
    // 0 when the range is a single value.
    double Position() override;
    // maximum - minimum, at most 10 (0 for an empty or inverted range).
    LONG TickCount() override;
    double TickPosition(LONG tick) override;
    ORX::String Units() const override { return mUnits; }
    // The value in decimal, then one space and the units when there are units.
    ORX::String Text() const override;
    bool CanIncrement() const override { return mValue < mMaximum; }
    bool CanDecrement() const override { return mValue > mMinimum; }
    // "minimum, maximum[, ...]": the two limits as atoi reads them; the value and units stay as they
    // are and nothing is sent. Fewer than two pieces change nothing and answer E_INVALIDARG.
    HRESULT Configure(const ORX::String &parameters) override;

    // Each answers null when the new value equals the current one.
    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;
    IAction *MakeSetDoubleAction(double value, DWORD unused) override;
    IAction *MakeSetPositionAction(double position, DWORD unused) override;
    IAction *MakeIncrementAction(DWORD unused) override;
    IAction *MakeDecrementAction(DWORD unused) override;

    // The leading decimal integer as atoi reads it (none gives 0), clamped.
    virtual LONG ParseText(const ORX::String &text) const;

protected:
    LONG Clamp(long long value) const;

private:
    LONG rounded(double value) const;
    LONG fromPosition(double position) const;
    IAction *makeAction(LONG newValue);

    LONG mMinimum = 1;
    LONG mMaximum = 100;
    LONG mValue = 1;
    ORX::String mUnits;
};

class Int : public IntBase
{
public:
    Int(LONG lifetime, DWORD adjusterId, DWORD messageId);
    explicit Int(LONG lifetime);
};

class NInt : public IntBase
{
public:
    NInt(LONG lifetime, DWORD adjusterId, DWORD messageId);
    explicit NInt(LONG lifetime);
};

class Bool : public IntBase
{
public:
    Bool(LONG lifetime, DWORD adjusterId, DWORD messageId, bool initial);
    // Static lifetime, the message id equal to the adjuster id.
    Bool(DWORD adjusterId, bool initial);
    Bool();

    // 1 for "TRUE" in any letter case, else 0; digits are not read.
    LONG ParseText(const ORX::String &text) const override;
};

} // namespace ADJ
