/*
 * Measures the time between successive readings of a clock or a counter function. Both
 * constructors reduce their source to ticks per millisecond, and ElapsedMs and ElapsedUs convert
 * the difference that Read returns. They share one starting point, so calling either restarts the
 * measurement for both.
 */
#include "kscore/lib/util/PrecisionTimer.h"

#include <limits>

namespace {
constexpr std::int64_t kMicrosPerMs = 1000;

std::int32_t saturate(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
} // namespace

PrecisionTimer::PrecisionTimer() : PrecisionTimer(MonotonicClock::Instance()) {}

PrecisionTimer::PrecisionTimer(const IClock &clock_) : ticksPerMs(kMicrosPerMs), clock(&clock_)
{
    lastCount = clock->NowMicros();
}

PrecisionTimer::PrecisionTimer(Counter counter_, std::int64_t frequency) : counter(counter_)
{
    ticksPerMs = frequency / 1000;
    // A frequency below 1000 would give 0 here and a division by zero later.
    if (ticksPerMs <= 0)
        ticksPerMs = 1;
    lastCount = counter();
}

std::int64_t PrecisionTimer::Read()
{
    std::int64_t now = clock ? clock->NowMicros() : counter();
    std::int64_t difference = now - lastCount;
    lastCount = now;
    return difference;
}

std::int32_t PrecisionTimer::ElapsedMs()
{
    // The fraction is dropped, not carried over: 1.9 ms reads as 1, and the next reading starts
    // from now.
    return saturate(Read() / ticksPerMs);
}

std::int32_t PrecisionTimer::ElapsedUs()
{
    std::int64_t difference = Read();
    // difference * 1000 / ticksPerMs without overflow for any difference of the 64-bit counter.
    std::int64_t whole = difference / ticksPerMs;
    // Splitting keeps the products small: at 1000000 ticks per ms, a difference of 2500000 gives
    // whole 2 and rest 500000, hence 2000 + 500 = 2500.
    std::int64_t rest = difference % ticksPerMs;
    if (whole > std::numeric_limits<std::int64_t>::max() / 1000 ||
        whole < std::numeric_limits<std::int64_t>::min() / 1000)
        return saturate(whole);
    // Reached only when whole * 1000 fits in 64 bits; a larger whole is already far outside 32
    // bits, so it saturates to the same limit without being multiplied.
    return saturate(whole * 1000 + rest * 1000 / ticksPerMs);
}
