/*
 * Reads the monotonic clock as one 64-bit nanosecond count; the difference of two readings divided
 * by the frequency gives seconds.
 */
#include "platform/PrecisionClock.h"

#include <ctime>

namespace {
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
}

BOOL QueryPerformanceCounter(std::int64_t *count)
{
    if (!count)
        return FALSE;
    timespec now{};
    // 2 s and 5 ns give 2000000005.
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return FALSE;
    *count = static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
    return TRUE;
}

BOOL QueryPerformanceFrequency(std::int64_t *frequency)
{
    if (!frequency)
        return FALSE;
    *frequency = kNanosecondsPerSecond;
    return TRUE;
}
