#pragma once
// A time in milliseconds held within limits (0 to 99:59.999 unless set otherwise), shown and typed
// as minutes, seconds and thousandths ("01:02.500"), crossing as seconds. Cue fade, wait and follow
// times and the periods of step sources are kept in one.

#include "kscore/lib/adjust/Adjuster.h"
#include "kscore/lib/naming/KSTime.h"

class TimeAdjuster : public Adjuster
{
public:
    // 99:59.999, the longest time the text form shows with two digits of minutes.
    static constexpr LONG kDefaultMaximum = 5999999;

    explicit TimeAdjuster(LONG lifetime);
    TimeAdjuster(LONG lifetime, DWORD adjusterId, DWORD messageId);
    TimeAdjuster(const TimeAdjuster &other) = default;
    using Adjuster::SetDouble;
    using Adjuster::SetText;

    // The range only: the time stays as it is until the next set.
    void SetLimits(LONG minimum, LONG maximum);
    // The time held within the limits, by the change protocol.
    void SetClampedTime(LONG milliseconds, bool final = true);
    // The unset time (an empty text) leaves the time as it is: clearing a field is no request for the
    // longest time.
    void SetClampedTime(KSTime time);
    void SetClampedTime(const ORX::String &text) { SetClampedTime(KSTime(text)); }
    // Applies a time of an undo action: clamped, the final flag true.
    void ApplyActionValue(KSTime time) { SetClampedTime(time.value, true); }

    LONG Time() const { return mTime; }
    LONG Minimum() const { return mMinimum; }
    LONG Maximum() const { return mMaximum; }

    // Seconds, cut toward zero to whole milliseconds.
    void SetDouble(double seconds, bool final) override;
    // An empty text changes nothing; text that reads as no number is 0.
    void SetText(const ORX::String &text, bool final) override;
    // minimum + (maximum - minimum) x p, cut toward zero, clamped: the inverse of Position.
    HRESULT SetPosition(double position, bool final) override;
    // One millisecond up or down; the count is not read.
    void Increment(LONG count, bool final) override;
    void Decrement(LONG count, bool final) override;
    double GetDouble() override { return mTime / 1000.0; }
    // Where the time lies between the limits; 0 when the range is a single value.
    double Position() override;
    LONG TickCount() override { return 10; }
    double TickPosition(LONG tick) override { return tick * 0.1; }
    ORX::String Units() const override { return u"s"; }
    ORX::String Text() const override;
    bool CanIncrement() const override { return mTime < mMaximum; }
    bool CanDecrement() const override { return mTime > mMinimum; }

    // Each answers null when the clamped new time equals the present one (and, for text, when it is empty).
    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;
    IAction *MakeSetDoubleAction(double seconds, DWORD unused) override;
    IAction *MakeSetPositionAction(double position, DWORD unused) override;
    IAction *MakeIncrementAction(DWORD unused) override;
    IAction *MakeDecrementAction(DWORD unused) override;

private:
    LONG clamped(long long milliseconds) const;
    LONG fromSeconds(double seconds) const;
    LONG fromPosition(double position) const;
    IAction *makeAction(LONG newTime);

    LONG mTime = 0;
    LONG mMaximum = kDefaultMaximum;
    LONG mMinimum = 0;
};
