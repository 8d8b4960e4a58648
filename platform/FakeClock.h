#pragma once
// A clock that moves only when a test says so. Readable from any thread while the test advances it.

#include "platform/Clock.h"

#include <atomic>

class FakeClock : public IClock
{
public:
    explicit FakeClock(std::int64_t startMicros = 0) : mNow(startMicros) {}

    std::int64_t NowMicros() const override { return mNow.load(); }
    // Moves the clock on by the given microseconds; a negative step is refused (false), as a monotonic
    // clock never goes back.
    bool Advance(std::int64_t micros);

private:
    std::atomic<std::int64_t> mNow;
};
