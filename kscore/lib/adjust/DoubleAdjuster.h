#pragma once
// The floating-point adjuster: a value snapped to a step counted from the minimum and held within
// the limits, shown with as many decimals as the step asks, optionally with an engineering prefix
// (K, M, m, µ ...) that forms one word with the units.

#include "kscore/lib/adjust/Adjuster.h"

namespace ADJ {

class Double : public Adjuster
{
public:
    Double(LONG lifetime, DWORD adjusterId, DWORD messageId);
    explicit Double(LONG lifetime);
    using Adjuster::SetDouble;
    using Adjuster::SetText;

    // Stores the three, re-applies the value through the new limits by the change protocol (final
    // flag false, the site told even when the value did not move), then sends kAdjusterRangeChanged.
    void SetRange(double minimum, double maximum, double step);
    void SetPrefixRange(char16_t smallest, char16_t largest);
    void SetPrefixAllowed(bool allowed) { mPrefixAllowed = allowed; }
    // The prefix assumed for typed text that has none.
    void SetDefaultPrefix(char16_t prefix) { mDefaultPrefix = prefix; }
    void SetUnits(const ORX::String &units) { mUnits = units; }
    // Applies a value of an undo action: snapped to the limits as they are now, final flag false.
    void ApplyActionValue(double value) { store(value, false); }

    double Value() const { return mValue; }
    // What the text reads as before the limits hold it; false when it starts with no number.
    bool ReadText(const ORX::String &text, double &value) const;
    // The value written as Text writes the adjuster's own.
    ORX::String TextOf(double value) const;
    double Minimum() const { return mMinimum; }
    double Maximum() const { return mMaximum; }
    double Step() const { return mStep; }

    void SetDouble(double value, bool final) override;
    void SetText(const ORX::String &text, bool final) override;
    HRESULT SetPosition(double position, bool final) override;
    // One step up or down; the count is not read.
    void Increment(LONG count, bool final) override;
    void Decrement(LONG count, bool final) override;
    double GetDouble() override { return mValue; }
    // 0 when the range is a single value.
    double Position() override;
    // |(maximum - minimum) / step| rounded, at most 10.
    LONG TickCount() override;
    double TickPosition(LONG tick) override;
    ORX::String Units() const override { return mUnits; }
    ORX::String Text() const override;
    // More than a tenth of a step away from the limit.
    bool CanIncrement() const override { return mValue < mMaximum - mStep / 10; }
    bool CanDecrement() const override { return mValue > mMinimum + mStep / 10; }

    // Each answers null when the snapped new value equals the current one exactly.
    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;
    IAction *MakeSetDoubleAction(double value, DWORD unused) override;
    IAction *MakeSetPositionAction(double position, DWORD unused) override;
    IAction *MakeIncrementAction(DWORD unused) override;
    IAction *MakeDecrementAction(DWORD unused) override;

private:
    double constrained(double value) const;
    double parsed(const ORX::String &text) const;
    double fromPosition(double position) const { return mMinimum + (mMaximum - mMinimum) * position; }
    void store(double value, bool final);
    IAction *makeAction(double newValue);

    double mValue = 1.0;
    double mMinimum = -100000.0;
    double mMaximum = 100000.0;
    double mStep = 0.001;
    ORX::String mUnits;
    int mSmallestExponent;
    int mLargestExponent;
    char16_t mDefaultPrefix = 0;
    bool mPrefixAllowed = false;
};

} // namespace ADJ
