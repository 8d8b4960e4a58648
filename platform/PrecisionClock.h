#pragma once
// The performance counter over CLOCK_MONOTONIC: counts nanoseconds, so its frequency is 10^9.

#include "platform/Types.h"

#include <cstdint>

BOOL QueryPerformanceCounter(std::int64_t *count);
BOOL QueryPerformanceFrequency(std::int64_t *frequency);
