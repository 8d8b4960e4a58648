// A timer of the event loop that belongs to no window: it ticks at its interval while it runs, starts
// again when started again, and stops.

#include "platform/owl/IntervalTimer.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QCoreApplication>

#include <climits>

namespace intervaltimertest {

using IntervalTimerTest = OwlTest;

TEST_F(IntervalTimerTest, ItTicksWhileItRunsAndKeepsItsInterval)
{
    int ticks = 0;
    IntervalTimer timer([&ticks] { ++ticks; });
    EXPECT_FALSE(timer.IsActive());
    timer.Start(1);
    EXPECT_TRUE(timer.IsActive());
    EXPECT_EQ(timer.Interval(), 1u);
    EXPECT_TRUE(RunUntil([&ticks] { return ticks >= 3; }));

    timer.Stop();
    EXPECT_FALSE(timer.IsActive());
    const int stopped = ticks;
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, stopped);

    struct Case
    {
        UINT asked;
        UINT interval;
    };
    for (const Case &c : {Case{1500, 1500}, Case{0xFFFFFFFFu, static_cast<UINT>(INT_MAX)}})
    {
        timer.Start(c.asked);
        EXPECT_TRUE(timer.IsActive()) << c.asked;
        EXPECT_EQ(timer.Interval(), c.interval) << c.asked;
    }
}

} // namespace intervaltimertest
