/*
 * Reads the system's monotonic clock in whole microseconds; 2 s and 1999 ns come out as 2000001.
 */
#include "platform/Clock.h"

#include <ctime>

std::int64_t MonotonicClock::NowMicros() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

const MonotonicClock &MonotonicClock::Instance()
{
    static const MonotonicClock clock;
    return clock;
}
