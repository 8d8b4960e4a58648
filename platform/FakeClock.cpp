/*
 * Adds accepted steps to the atomic time and refuses negative ones.
 */
#include "platform/FakeClock.h"

bool FakeClock::Advance(std::int64_t micros)
{
    if (micros < 0)
        return false;
    mNow += micros;
    return true;
}
