/*
 * Checks a stopwatch whose readings return the whole units passed since the previous reading and
 * start the next span. Time comes from a counter function with its frequency, from a clock object,
 * or by default from the system's monotonic clock. The first two are driven by hand here, which
 * makes the expected numbers exact; the default is tested by busy waiting.
 */
#include "kscore/lib/util/PrecisionTimer.h"
#include "platform/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {
// The counter is passed as a plain function without context, so its time lives in a global that
// each test using it sets before making a timer.
std::atomic<std::int64_t> gNow{0};
std::int64_t FakeCounter()
{
    return gNow;
}

constexpr std::int64_t kNs = 1;
constexpr std::int64_t kUs = 1000 * kNs;
constexpr std::int64_t kMs = 1000 * kUs;
constexpr std::int64_t kSecond = 1000 * kMs;

TEST(PrecisionTimer, ReadingsRestartTheStopwatch)
{
    gNow = 123456789;
    PrecisionTimer timer(&FakeCounter, 1000000000);
    gNow += 500 * kUs;
    // This reading gives 0 and still restarts the stopwatch, so the 500 us are dropped and not
    // added to the next span.
    EXPECT_EQ(timer.ElapsedMs(), 0);
    gNow += 5 * kMs;
    EXPECT_EQ(timer.ElapsedMs(), 5);
    gNow += 5 * kMs + 999 * kUs;
    EXPECT_EQ(timer.ElapsedMs(), 5); // truncated
    gNow += 1234 * kUs + 999;
    EXPECT_EQ(timer.ElapsedUs(), 1234);
    EXPECT_EQ(timer.ElapsedUs(), 0);
}

TEST(PrecisionTimer, SecondsDoNotOverflow)
{
    gNow = 0;
    PrecisionTimer timer(&FakeCounter, 1000000000);
    gNow += 3 * kSecond; // beyond 2^31 ns, and 3 * 10^9 * 1000 is far beyond 32 bits
    EXPECT_EQ(timer.ElapsedUs(), 3000000);
    gNow += 10 * kSecond;
    EXPECT_EQ(timer.ElapsedMs(), 10000);
    // 1.8e9 us still fits below the 32-bit signed limit of 2147483647.
    gNow += 1800 * kSecond; // half an hour
    EXPECT_EQ(timer.ElapsedUs(), 1800000000);
}

TEST(PrecisionTimer, CounterCrossingA32BitBoundary)
{
    // The span starts 2 ms before 2^32 and ends 2 ms after it.
    gNow = (std::int64_t(1) << 32) - 2 * kMs;
    PrecisionTimer timer(&FakeCounter, 1000000000);
    gNow += 4 * kMs;
    EXPECT_EQ(timer.ElapsedMs(), 4);
}

TEST(PrecisionTimer, LongPausesSaturate)
{
    gNow = 0;
    PrecisionTimer timer(&FakeCounter, 1000000000);
    gNow += 3600 * kSecond;
    // An hour is 3.6e9 us, which is held at the largest 32-bit signed value and does not wrap.
    EXPECT_EQ(timer.ElapsedUs(), 2147483647);
}

TEST(PrecisionTimer, OtherFrequencies)
{
    gNow = 0;
    PrecisionTimer timer(&FakeCounter, 10000000); // Windows' usual 10 MHz
    gNow += 50000;
    EXPECT_EQ(timer.ElapsedMs(), 5);
    // At 10 MHz a tick is 0.1 us, so 12345 ticks are 1234.5 us, cut to 1234.
    gNow += 12345;
    EXPECT_EQ(timer.ElapsedUs(), 1234);
}

TEST(PrecisionTimer, SystemCounterMovesForward)
{
    // The system counter and the standard library's steady clock both count CLOCK_MONOTONIC: once the
    // steady clock has seen 2 ms pass, the stopwatch must have seen them too. Waits on the clock with a
    // deadline, never sleeps.
    using Steady = std::chrono::steady_clock;
    auto waitFor = [](std::chrono::microseconds span) {
        // The span begins after the timer was made, so the timer has seen at least as much time.
        const Steady::time_point end = Steady::now() + span;
        while (Steady::now() < end)
        {
        }
    };
    PrecisionTimer timer;
    waitFor(std::chrono::milliseconds(2));
    EXPECT_GE(timer.ElapsedUs(), 2000);
    waitFor(std::chrono::milliseconds(3));
    EXPECT_GE(timer.ElapsedMs(), 3) << "each reading starts the next";
}
TEST(PrecisionTimer, ReadsTheClockItIsGiven)
{
    FakeClock clock(7000000);
    PrecisionTimer timer(clock);
    clock.Advance(2500);
    EXPECT_EQ(timer.ElapsedUs(), 2500);
    clock.Advance(12999);
    EXPECT_EQ(timer.ElapsedMs(), 12); // truncated
    EXPECT_EQ(timer.ElapsedUs(), 0);
    // The LL suffix keeps the product, 3.6e9, from overflowing int.
    clock.Advance(3600LL * 1000000);
    EXPECT_EQ(timer.ElapsedUs(), 2147483647);
}

TEST(PrecisionTimer, WithoutAClockReadsTheMonotonicClock)
{
    PrecisionTimer timer;
    std::int64_t start = MonotonicClock::Instance().NowMicros();
    while (MonotonicClock::Instance().NowMicros() - start < 2000)
    {
    }
    EXPECT_GE(timer.ElapsedUs(), 2000);
}

} // namespace
