#pragma once
// Deadlines and periodic timers on an IClock. Neither owns a thread: the code that uses them asks them
// (Expired, Poll) from its own loop, so on a FakeClock they fire exactly when the test has stepped time
// far enough.

#include "platform/Clock.h"

#include <cstdint>
#include <functional>

// A point in time some microseconds after the deadline was made (or restarted).
class Deadline
{
public:
    Deadline(const IClock &clock, std::int64_t afterMicros);

    bool Expired() const { return mClock.NowMicros() >= mAt; }
    // Microseconds left; 0 once expired.
    std::int64_t RemainingMicros() const;
    void Restart(std::int64_t afterMicros);

private:
    const IClock &mClock;
    std::int64_t mAt;
};

// Fires a callback once every period, counted from the start. A caller that polls late gets one firing,
// not a burst for each period it missed, and the next one a whole period after that late firing.
class PeriodicTimer
{
public:
    PeriodicTimer(const IClock &clock, std::int64_t periodMicros, std::function<void()> fire);

    // Runs the callback if the timer is due; true when it ran.
    bool Poll();
    // Microseconds until the next firing; 0 when due. A loop waits this long (at most) between polls.
    std::int64_t MicrosUntilDue() const;
    // The next firing a whole period from now.
    void Restart();
    std::int64_t PeriodMicros() const { return mPeriod; }

private:
    const IClock &mClock;
    std::int64_t mPeriod;
    std::function<void()> mFire;
    std::int64_t mDue;
};
