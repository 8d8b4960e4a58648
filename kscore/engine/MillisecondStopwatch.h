#pragma once
// Whole milliseconds passed since the previous reading of a clock, with the fraction of a millisecond
// carried into the next reading, so that ticks of 9.7 ms add up to the time that really passed.

#include "platform/Clock.h"

#include <cstdint>

class MillisecondStopwatch
{
public:
    // Starts at the clock's present time.
    explicit MillisecondStopwatch(const IClock &clock) : mClock(clock), mLast(clock.NowMicros()) {}

    // Whole milliseconds since the previous call (or the start); never negative.
    std::int64_t ElapsedMs()
    {
        const std::int64_t now = mClock.NowMicros();
        const std::int64_t micros = (now > mLast ? now - mLast : 0) + mCarryMicros;
        mLast = now > mLast ? now : mLast;
        mCarryMicros = micros % 1000;
        return micros / 1000;
    }

private:
    const IClock &mClock;
    std::int64_t mLast;
    std::int64_t mCarryMicros = 0;
};
