#pragma once
// A stopwatch on a clock (the monotonic clock unless one is given) or on a counter. Each reading answers
// the time since the previous reading (or construction) and restarts the stopwatch.
//
// The counter counts nanoseconds here, so the arithmetic is 64-bit throughout: the low 32 bits of
// two readings (and their difference times 1000) would overflow after a fraction of a second.

#include "platform/Clock.h"

#include <cstdint>

class PrecisionTimer
{
public:
    // A counter and its frequency in counts per second; tests drive the stopwatch by hand with one.
    using Counter = std::int64_t (*)();

    PrecisionTimer();
    // The clock must outlive the stopwatch.
    explicit PrecisionTimer(const IClock &clock);
    PrecisionTimer(Counter counter, std::int64_t frequency);

    // Whole milliseconds (microseconds) since the previous reading, truncated; a result beyond the
    // 32-bit range saturates.
    std::int32_t ElapsedMs();
    std::int32_t ElapsedUs();

private:
    std::int64_t Read();

    std::int64_t lastCount = 0;
    std::int64_t ticksPerMs = 1;
    Counter counter = nullptr;
    const IClock *clock = nullptr;
};
