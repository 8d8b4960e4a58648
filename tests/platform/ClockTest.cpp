/*
 * Checks the time sources and the two helpers built on them, a deadline and a periodic timer. The
 * real clock is compared with the counter it is drawn from, while the rest runs on a fake clock
 * moved by hand, so no test sleeps and the expected microseconds are exact. Advancing the one
 * clock that a deadline or timer was given is what moves it on.
 */
#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "platform/FakeClock.h"
#include "platform/PrecisionClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
TEST(MonotonicClock, CountsMicrosecondsOfTheMonotonicCounterAndNeverGoesBack)
{
    const IClock &clock = MonotonicClock::Instance();
    std::int64_t counter = 0;
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    std::int64_t previous = clock.NowMicros();
    // The same counter: nanoseconds there, microseconds here.
    EXPECT_GE(previous, counter / 1000);
    // The clock is read after the counter, and the allowance of a second covers a pause between
    // the two reads.
    EXPECT_LT(previous - counter / 1000, 1000000);
    for (int i = 0; i < 10000; ++i)
    {
        std::int64_t now = clock.NowMicros();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(FakeClock, MovesOnlyWhenAdvancedAndNeverBack)
{
    FakeClock clock(1000);
    EXPECT_EQ(clock.NowMicros(), 1000);
    EXPECT_TRUE(clock.Advance(250));
    EXPECT_EQ(clock.NowMicros(), 1250);
    EXPECT_TRUE(clock.Advance(0));
    EXPECT_FALSE(clock.Advance(-1));
    EXPECT_EQ(clock.NowMicros(), 1250);
}

TEST(Deadline, ExpiresWhenTheClockReachesIt)
{
    FakeClock clock(5000);
    Deadline deadline(clock, 300);
    EXPECT_FALSE(deadline.Expired());
    EXPECT_EQ(deadline.RemainingMicros(), 300);
    clock.Advance(299);
    EXPECT_FALSE(deadline.Expired());
    EXPECT_EQ(deadline.RemainingMicros(), 1);
    clock.Advance(1);
    EXPECT_TRUE(deadline.Expired());
    clock.Advance(1000);
    // The remainder stops at 0, though the limit passed 1000 microseconds ago. Restart then counts
    // its 10 from now, not from the old limit.
    EXPECT_EQ(deadline.RemainingMicros(), 0);
    deadline.Restart(10);
    EXPECT_FALSE(deadline.Expired());
    EXPECT_EQ(deadline.RemainingMicros(), 10);
}

// A 25 ms timer stepped by hand: each case advances the clock, polls, and states whether the timer fired
// and how long it then is until the next firing.
TEST(PeriodicTimer, FiresOnFakeTimeOncePerPeriodAndRestartsItsRhythmWhenPolledLate)
{
    struct Case
    {
        const char *name;
        std::int64_t advance;
        bool fires;
        std::int64_t untilNext;
    };
    // Counted from the start, the timer fires at 25, 60, 75, 155 and 180 ms. The firing at 60 is
    // late for 50, so 15 ms remain to 75. By 155 the times 100, 125 and 150 have passed, so it
    // fires once and the next is due at 155 + 25 = 180.
    const Case cases[] = {
        {"just before the first period", 24999, false, 1},
        {"at the first period", 1, true, 25000},
        {"polled again at once", 0, false, 25000},
        {"ten ms late for the second", 35000, true, 15000}, // the rhythm holds: due at 75 ms
        {"at the third, on the old rhythm", 15000, true, 25000},
        {"three periods missed", 80000, true, 25000}, // one firing, then a whole period from now
        {"nothing in between", 24999, false, 1},
        {"on the new rhythm", 1, true, 25000},
    };
    FakeClock clock(1000000);
    int fired = 0;
    PeriodicTimer timer(clock, 25000, [&] { ++fired; });
    int expectedFirings = 0;
    for (const Case &c : cases)
    {
        clock.Advance(c.advance);
        EXPECT_EQ(timer.Poll(), c.fires) << c.name;
        expectedFirings += c.fires ? 1 : 0;
        EXPECT_EQ(fired, expectedFirings) << c.name;
        EXPECT_EQ(timer.MicrosUntilDue(), c.untilNext) << c.name;
    }
}

TEST(PeriodicTimer, RestartCountsAWholePeriodFromNow)
{
    FakeClock clock;
    std::vector<std::int64_t> firings;
    PeriodicTimer timer(clock, 1000, [&] { firings.push_back(clock.NowMicros()); });
    clock.Advance(900);
    timer.Restart();
    clock.Advance(999);
    EXPECT_FALSE(timer.Poll());
    clock.Advance(1);
    EXPECT_TRUE(timer.Poll());
    // Restarted at 900, the timer is due at 1900 and not at 1000.
    EXPECT_EQ(firings, std::vector<std::int64_t>{1900});
}
} // namespace
