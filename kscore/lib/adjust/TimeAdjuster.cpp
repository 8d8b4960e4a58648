/*
 * Converts seconds, positions and typed text to whole milliseconds, holds them within the limits
 * and stores the result. The setters all end in SetClampedTime(LONG, bool), which stores, marks
 * valid and notifies in that order. The Make... methods run the same conversions but leave the
 * time alone and hand the result to makeAction, so an action carries the value that the direct
 * setter would store.
 */
#include "kscore/lib/adjust/TimeAdjuster.h"

#include "kscore/lib/adjust/AdjusterAction.h"
#include "kscore/lib/adjust/Saturated.h"

namespace {
using TimeAction = AdjusterAction<TimeAdjuster, KSTime>;
} // namespace

TimeAdjuster::TimeAdjuster(LONG lifetime, DWORD adjusterId, DWORD messageId)
    : Adjuster(lifetime, AdjusterKindDouble, adjusterId, messageId)
{
}

TimeAdjuster::TimeAdjuster(LONG lifetime) : TimeAdjuster(lifetime, 0, 0) {}

void TimeAdjuster::SetLimits(LONG minimum, LONG maximum)
{
    mMinimum = minimum;
    mMaximum = maximum;
}

LONG TimeAdjuster::clamped(long long milliseconds) const
{
    // Takes 64 bits so that callers can pass sums and saturated doubles that do not fit a LONG;
    // after both comparisons the cast loses nothing.
    if (milliseconds <= mMinimum)
        return mMinimum;
    if (milliseconds >= mMaximum)
        return mMaximum;
    return static_cast<LONG>(milliseconds);
}

LONG TimeAdjuster::fromSeconds(double seconds) const
{
    // 62.5 seconds become 62500; a huge number saturates first and then lands on the maximum.
    return clamped(SaturatedInt64(seconds * 1000.0));
}

LONG TimeAdjuster::fromPosition(double position) const
{
    // Subtracted as doubles because the distance between two LONG limits can exceed a LONG. With
    // the default limits, position 0.5 gives 2999999.5, cut to 2999999.
    const double span = static_cast<double>(mMaximum) - static_cast<double>(mMinimum);
    return clamped(SaturatedInt64(span * position + mMinimum));
}

void TimeAdjuster::SetClampedTime(LONG milliseconds, bool final)
{
    mTime = clamped(milliseconds);
    MarkValid();
    // Notifies even when the clamped time equals the old one, as when incrementing at the maximum.
    NotifyChanged(final);
}

void TimeAdjuster::SetDouble(double seconds, bool final)
{
    SetClampedTime(fromSeconds(seconds), final);
}

void TimeAdjuster::SetClampedTime(KSTime time)
{
    if (time.IsSet())
        SetClampedTime(time.value, true);
}

void TimeAdjuster::SetText(const ORX::String &text, bool final)
{
    const KSTime time(text);
    if (time.IsSet())
        SetClampedTime(time.value, final);
}

HRESULT TimeAdjuster::SetPosition(double position, bool final)
{
    SetClampedTime(fromPosition(position), final);
    return S_OK;
}

void TimeAdjuster::Increment(LONG, bool final)
{
    // Widened before adding, since mTime + 1 would overflow if the time stood at the largest LONG.
    SetClampedTime(clamped(static_cast<long long>(mTime) + 1), final);
}

void TimeAdjuster::Decrement(LONG, bool final)
{
    SetClampedTime(clamped(static_cast<long long>(mTime) - 1), final);
}

double TimeAdjuster::Position()
{
    const double span = static_cast<double>(mMaximum) - static_cast<double>(mMinimum);
    // With limits 1000 and 3000, a time of 1500 gives 500 / 2000 = 0.25.
    return span == 0 ? 0.0 : (static_cast<double>(mTime) - mMinimum) / span;
}

ORX::String TimeAdjuster::Text() const
{
    return IsValid() ? KSTime(mTime).Text() : ORX::String();
}

IAction *TimeAdjuster::makeAction(LONG newTime)
{
    // Callers clamp first, so a request beyond the maximum while already at the maximum compares
    // equal and makes no action.
    return newTime == mTime ? nullptr : new TimeAction(this, KSTime(mTime), KSTime(newTime));
}

IAction *TimeAdjuster::MakeSetTextAction(const ORX::String &text, DWORD)
{
    const KSTime time(text);
    return time.IsSet() ? makeAction(clamped(time.value)) : nullptr;
}

IAction *TimeAdjuster::MakeSetDoubleAction(double seconds, DWORD)
{
    return makeAction(fromSeconds(seconds));
}

IAction *TimeAdjuster::MakeSetPositionAction(double position, DWORD)
{
    return makeAction(fromPosition(position));
}

IAction *TimeAdjuster::MakeIncrementAction(DWORD)
{
    return makeAction(clamped(static_cast<long long>(mTime) + 1));
}

IAction *TimeAdjuster::MakeDecrementAction(DWORD)
{
    return makeAction(clamped(static_cast<long long>(mTime) - 1));
}
