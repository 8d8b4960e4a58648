#pragma once
// A double cut toward zero into 64 bits, saturating at its limits (a NaN gives 0), for the adjusters that
// then clamp the number to their own range.

#include <climits>
#include <cmath>

inline long long SaturatedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(LLONG_MAX))
        return LLONG_MAX;
    if (value <= static_cast<double>(LLONG_MIN))
        return LLONG_MIN;
    return static_cast<long long>(value);
}
