/*
 * Holds a whole number between two limits and converts numbers, texts, positions and steps into
 * it. Conversions are done in a wider type and then clamped, so the 32-bit value cannot wrap. The
 * setters store, mark valid and notify; the Make...Action methods run the same conversions but
 * return an action with the old and new values, or null when they are equal. Int, NInt and Bool
 * share all of this and differ in the kind they pass to the base and, for Bool, in its limits and
 * text reading.
 */
#include "kscore/lib/adjust/IntAdjuster.h"

#include "kscore/lib/adjust/AdjusterAction.h"
#include "kscore/lib/adjust/Saturated.h"
#include "kscore/lib/util/NumberScan.h"

#include <cmath>
#include <string>

namespace ADJ {

namespace {
using IntAction = AdjusterAction<IntBase, LONG>;
} // namespace

IntBase::IntBase(LONG lifetime, LONG valueKind, DWORD adjusterId, DWORD messageId)
    : Adjuster(lifetime, valueKind, adjusterId, messageId)
{
}

IntBase::IntBase(LONG lifetime, LONG valueKind) : Adjuster(lifetime, valueKind) {}

void IntBase::SetRange(LONG minimum, LONG maximum, LONG value, const ORX::String &units)
{
    mMinimum = minimum;
    mMaximum = maximum;
    mValue = value;
    mUnits = units;
    Notify(kAdjusterRangeChanged, nullptr);
}

// Takes a 64-bit value so callers can add to or subtract from a LONG without overflow. The maximum
// is tested last and therefore wins: with minimum 10 and maximum 5, a value of 7 becomes 10 and
// then 5.
LONG IntBase::Clamp(long long value) const
{
    if (value < mMinimum)
        value = mMinimum;
    if (value > mMaximum)
        value = mMaximum;
    // An inverted range (minimum above maximum) still gives a value of the maximum.
    return static_cast<LONG>(value);
}

void IntBase::SetClampedValue(LONG value, bool final)
{
    mValue = Clamp(value);
    MarkValid();
    NotifyChanged(final);
}

LONG IntBase::rounded(double value) const
{
    // 2.5 becomes 3 and -2.5 becomes -2, since floor works downwards on both sides of zero.
    return Clamp(SaturatedInt64(std::floor(value + 0.5)));
}

LONG IntBase::fromPosition(double position) const
{
    // The span is taken in double because the difference of two LONG limits can exceed 32 bits.
    // For 1 to 100, position 0.5 gives 50.5, cut to 50.
    return Clamp(SaturatedInt64(position * (static_cast<double>(mMaximum) - mMinimum) + mMinimum));
}

void IntBase::SetDouble(double value, bool final)
{
    SetClampedValue(rounded(value), final);
}

void IntBase::SetText(const ORX::String &text, bool final)
{
    // ParseText is virtual, so Bool's reading applies here too. Nothing clamps the result
    // afterwards, so an override has to return a value within the limits.
    mValue = ParseText(text);
    MarkValid();
    NotifyChanged(final);
}

HRESULT IntBase::SetPosition(double position, bool final)
{
    SetClampedValue(fromPosition(position), final);
    return S_OK;
}

void IntBase::Increment(LONG count, bool final)
{
    SetClampedValue(Clamp(static_cast<long long>(mValue) + count), final);
}

void IntBase::Decrement(LONG count, bool final)
{
    SetClampedValue(Clamp(static_cast<long long>(mValue) - count), final);
}

double IntBase::Position()
{
    const double span = static_cast<double>(mMaximum) - mMinimum;
    return span == 0 ? 0.0 : (mValue - static_cast<double>(mMinimum)) / span;
}

LONG IntBase::TickCount()
{
    // A range of 0 to 1 has one tick and 1 to 100 has ten; the wide subtraction keeps extreme
    // limits from overflowing.
    const long long span = static_cast<long long>(mMaximum) - mMinimum;
    return static_cast<LONG>(span < 0 ? 0 : (span > 10 ? 10 : span));
}

double IntBase::TickPosition(LONG tick)
{
    const LONG count = TickCount();
    return count == 0 ? 0.0 : static_cast<double>(tick) / count;
}

ORX::String IntBase::Text() const
{
    if (!IsValid())
        return {};
    ORX::String text(std::to_string(mValue));
    if (!mUnits.empty())
        text += " " + mUnits;
    return text;
}

HRESULT IntBase::Configure(const ORX::String &parameters)
{
    const std::size_t comma = parameters.Find(u',');
    if (comma == ORX::String::npos)
        return E_INVALIDARG;
    const std::size_t next = parameters.Find(u',', comma + 1);
    // The second piece ends at the next comma or at the end of the text. In "0, 255, x" the commas
    // are at 1 and 6, so four characters from 2 are taken, " 255".
    const ORX::String second =
        parameters.Mid(comma + 1, next == ORX::String::npos ? ORX::String::npos : next - comma - 1);
    mMinimum = LeadingInt(parameters.Left(comma).narrow());
    mMaximum = LeadingInt(second.narrow());
    return S_OK;
}

LONG IntBase::ParseText(const ORX::String &text) const
{
    return Clamp(LeadingInt(text.narrow()));
}

IAction *IntBase::makeAction(LONG newValue)
{
    return newValue == mValue ? nullptr : new IntAction(this, mValue, newValue);
}

IAction *IntBase::MakeSetTextAction(const ORX::String &text, DWORD)
{
    return makeAction(ParseText(text));
}

IAction *IntBase::MakeSetDoubleAction(double value, DWORD)
{
    return makeAction(rounded(value));
}

IAction *IntBase::MakeSetPositionAction(double position, DWORD)
{
    return makeAction(fromPosition(position));
}

IAction *IntBase::MakeIncrementAction(DWORD)
{
    // At the maximum the clamped sum equals the current value, so makeAction answers null.
    return makeAction(Clamp(static_cast<long long>(mValue) + 1));
}

IAction *IntBase::MakeDecrementAction(DWORD)
{
    return makeAction(Clamp(static_cast<long long>(mValue) - 1));
}

Int::Int(LONG lifetime, DWORD adjusterId, DWORD messageId)
    : IntBase(lifetime, AdjusterKindInteger, adjusterId, messageId)
{
}

Int::Int(LONG lifetime) : IntBase(lifetime, AdjusterKindInteger) {}

// Only the kind given to the base sets this apart from Int; limits, value and text are all in the
// number as shown.
NInt::NInt(LONG lifetime, DWORD adjusterId, DWORD messageId)
    : IntBase(lifetime, AdjusterKindNBased, adjusterId, messageId)
{
}

NInt::NInt(LONG lifetime) : IntBase(lifetime, AdjusterKindNBased) {}

Bool::Bool(LONG lifetime, DWORD adjusterId, DWORD messageId, bool initial)
    : IntBase(lifetime, AdjusterKindInteger, adjusterId, messageId)
{
    // Replaces the default limits of 1 to 100, under which 0 could not be held.
    SetRange(0, 1, initial ? 1 : 0, {});
}

Bool::Bool(DWORD adjusterId, bool initial) : Bool(StaticLifetime, adjusterId, adjusterId, initial) {}

Bool::Bool() : Bool(StaticLifetime, 0, 0, false) {}

LONG Bool::ParseText(const ORX::String &text) const
{
    // The whole text has to match, so "True" gives 1 but "TRUE " with a trailing blank gives 0.
    return text.ToUpper() == "TRUE" ? 1 : 0;
}

} // namespace ADJ
