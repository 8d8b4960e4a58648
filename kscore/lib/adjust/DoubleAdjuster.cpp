/*
 * Holds a floating-point value and turns numbers, texts, slider positions and single steps into
 * it. New values pass through constrained before they are stored, so the limits and step are
 * applied in one place. The setters store and notify at once, whereas the Make...Action methods
 * compute the same new value and wrap it with the current one in an action, or answer null if
 * nothing would change. Text and TextOf go the other way and write a value with units and, if
 * allowed, a prefix.
 */
#include "kscore/lib/adjust/DoubleAdjuster.h"

#include "kscore/lib/adjust/AdjusterAction.h"
#include "kscore/lib/util/EngineeringText.h"
#include "kscore/lib/util/RegionalSettings.h"

#include <cmath>
#include <sstream>

namespace ADJ {

namespace {
using DoubleAction = AdjusterAction<Double, double>;
}

Double::Double(LONG lifetime, DWORD adjusterId, DWORD messageId)
    : Adjuster(lifetime, AdjusterKindDouble, adjusterId, messageId), mSmallestExponent(PrefixExponent(u'a')),
      mLargestExponent(PrefixExponent(u'G'))
{
}

Double::Double(LONG lifetime) : Double(lifetime, 0, 0) {}

double Double::constrained(double value) const
{
    ClampToStep(mMinimum, mMaximum, mStep, value);
    return value;
}

double Double::parsed(const ORX::String &text) const
{
    return constrained(ParseEngineering(text, mDefaultPrefix, mPrefixAllowed));
}

void Double::store(double value, bool final)
{
    // The value is stored and marked valid before the notice goes out, because Text answers the
    // empty text for an adjuster that is not valid.
    mValue = constrained(value);
    MarkValid();
    NotifyChanged(final);
}

void Double::SetRange(double minimum, double maximum, double step)
{
    mMinimum = minimum;
    mMaximum = maximum;
    mStep = step;
    // The new limits must be in place by now, since store snaps the old value to them: a value of
    // 5 under a new range of 0 to 3 becomes 3.
    store(mValue, false);
    Notify(kAdjusterRangeChanged, nullptr);
}

void Double::SetPrefixRange(char16_t smallest, char16_t largest)
{
    // These exponents bound only the prefixes TextOf writes; reading a typed text does not consult
    // them.
    mSmallestExponent = PrefixExponent(smallest);
    mLargestExponent = PrefixExponent(largest);
}

void Double::SetDouble(double value, bool final)
{
    store(value, final);
}

void Double::SetText(const ORX::String &text, bool final)
{
    // parsed has already applied the limits, so the value is stored directly.
    mValue = parsed(text);
    MarkValid();
    NotifyChanged(final);
}

HRESULT Double::SetPosition(double position, bool final)
{
    store(fromPosition(position), final);
    return S_OK;
}

void Double::Increment(LONG, bool final)
{
    store(mValue + mStep, final);
}

void Double::Decrement(LONG, bool final)
{
    store(mValue - mStep, final);
}

double Double::Position()
{
    const double span = mMaximum - mMinimum;
    return span == 0 ? 0.0 : (mValue - mMinimum) / span;
}

LONG Double::TickCount()
{
    // A range of 0 to 2 with step 0.5 gives 4.5, cut to 4 ticks. The default range and step give
    // about 200 million, which the cap turns into 10 before the cast.
    const double steps = std::fabs((mMaximum - mMinimum) / mStep) + 0.5;
    // A step of 0 (or a NaN limit) gives no count to take: show the most ticks.
    if (!(steps < 10.0))
        return 10;
    return static_cast<LONG>(steps);
}

double Double::TickPosition(LONG tick)
{
    const LONG count = TickCount();
    return count == 0 ? 0.0 : static_cast<double>(tick) / count;
}

ORX::String Double::Text() const
{
    if (!IsValid())
        return {};
    return TextOf(mValue);
}

ORX::String Double::TextOf(double value) const
{
    // Shown with the user's decimal separator; reading a text back takes '.' and ',' alike.
    const char separator = GetRegionalSettings().decimalSeparator[0];
    std::ostringstream text;
    // An empty separator setting yields a zero character here, and the point is used in its place.
    text.imbue(DecimalSeparatorLocale(separator ? separator : '.'));
    if (mPrefixAllowed)
    {
        WriteEngineeringToStep(text, value, mStep, mSmallestExponent, mLargestExponent);
        return ORX::String(text.str()) + mUnits;
    }
    WriteToStep(text, value, mStep);
    ORX::String result(text.str());
    if (!mUnits.empty())
        result += " " + mUnits;
    return result;
}

bool Double::ReadText(const ORX::String &text, double &value) const
{
    return ReadEngineering(text, mDefaultPrefix, mPrefixAllowed, value);
}

IAction *Double::makeAction(double newValue)
{
    return newValue == mValue ? nullptr : new DoubleAction(this, mValue, newValue);
}

IAction *Double::MakeSetTextAction(const ORX::String &text, DWORD)
{
    return makeAction(parsed(text));
}

IAction *Double::MakeSetDoubleAction(double value, DWORD)
{
    return makeAction(constrained(value));
}

IAction *Double::MakeSetPositionAction(double position, DWORD)
{
    // With a range of 0 to 2 and step 0.5, position 0.3 stands for 0.6, which snaps to 0.5.
    return makeAction(constrained(fromPosition(position)));
}

IAction *Double::MakeIncrementAction(DWORD)
{
    return makeAction(constrained(mValue + mStep));
}

IAction *Double::MakeDecrementAction(DWORD)
{
    return makeAction(constrained(mValue - mStep));
}

} // namespace ADJ
