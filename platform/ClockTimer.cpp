/*
 * Keeps each deadline or timer as one absolute due time, compared with a fresh clock reading
 * whenever it is asked. The clock is held by reference, so it must outlive them.
 */
#include "platform/ClockTimer.h"

#include <algorithm>
#include <utility>

Deadline::Deadline(const IClock &clock, std::int64_t afterMicros)
    : mClock(clock), mAt(clock.NowMicros() + afterMicros)
{
}

std::int64_t Deadline::RemainingMicros() const
{
    return std::max<std::int64_t>(0, mAt - mClock.NowMicros());
}

void Deadline::Restart(std::int64_t afterMicros)
{
    mAt = mClock.NowMicros() + afterMicros;
}

PeriodicTimer::PeriodicTimer(const IClock &clock, std::int64_t periodMicros, std::function<void()> fire)
    : mClock(clock), mPeriod(std::max<std::int64_t>(1, periodMicros)), mFire(std::move(fire)),
      mDue(clock.NowMicros() + mPeriod)
{
}

bool PeriodicTimer::Poll()
{
    std::int64_t now = mClock.NowMicros();
    if (now < mDue)
        return false;
    // On time (or less than a period late), the rhythm holds; later than that, it starts again from now.
    mDue += mPeriod;
    // With a period of 100 and due at 1000, a poll at 1050 sets 1100; a poll at 1250 finds 1100
    // already past and sets 1350.
    if (mDue <= now)
        mDue = now + mPeriod;
    if (mFire)
        mFire();
    return true;
}

std::int64_t PeriodicTimer::MicrosUntilDue() const
{
    return std::max<std::int64_t>(0, mDue - mClock.NowMicros());
}

void PeriodicTimer::Restart()
{
    mDue = mClock.NowMicros() + mPeriod;
}
