#pragma once
// The time that real-time code reads: a monotonic count of microseconds from an arbitrary start. Code that
// waits, fades or times out takes an IClock, so its tests step a FakeClock instead of sleeping.

#include <cstdint>

class IClock
{
public:
    virtual ~IClock() = default;
    // Microseconds; never smaller than an earlier reading of the same clock.
    virtual std::int64_t NowMicros() const = 0;
};

// CLOCK_MONOTONIC: unaffected by changes of the wall-clock time. Any thread.
class MonotonicClock : public IClock
{
public:
    std::int64_t NowMicros() const override;
    // One shared instance for code that is handed no clock.
    static const MonotonicClock &Instance();
};
