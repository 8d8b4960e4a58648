// The GUI-thread periodic timer: one timer however often started, ticks at its period on a stepped
// clock, stopping and starting again, its end with the object, and one run on the windows' own timers.

#include "kscore/lib/windows/WindowsTimer.h"
#include "platform/FakeClock.h"
#include "platform/owl/TApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {
class CountingTimer final : public WindowsTimer
{
public:
    using WindowsTimer::WindowsTimer;
    void OnTimer() override { ++ticks; }
    int ticks = 0;
};

constexpr std::int64_t kMs = 1000;
} // namespace

TEST(WindowsTimerTest, StartedTwiceItTicksOnceAPeriodAndStopsUntilStartedAgain)
{
    TApplication application{"windowstimertests"};
    FakeClock clock;
    ClockWindowTimers timers(clock);
    CountingTimer timer(100, true, timers);
    timer.Start();
    EXPECT_EQ(timers.Running(), 1u);

    clock.Advance(99 * kMs);
    timers.Poll();
    EXPECT_EQ(timer.ticks, 0);
    clock.Advance(1 * kMs);
    timers.Poll();
    EXPECT_EQ(timer.ticks, 1);
    // Polled late, a timer ticks once, as window timers do.
    clock.Advance(350 * kMs);
    timers.Poll();
    EXPECT_EQ(timer.ticks, 2);

    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.IsRunning());
    clock.Advance(500 * kMs);
    timers.Poll();
    EXPECT_EQ(timer.ticks, 2);
    EXPECT_FALSE(timer.Stop());

    timer.Start();
    clock.Advance(100 * kMs);
    timers.Poll();
    EXPECT_EQ(timer.ticks, 3);
}

TEST(WindowsTimerTest, ATimerMadeStoppedWaitsAndOneThatEndsTakesItsTimerAlong)
{
    TApplication application{"windowstimertests"};
    FakeClock clock;
    ClockWindowTimers timers(clock);
    {
        CountingTimer timer(50, false, timers);
        clock.Advance(200 * kMs);
        timers.Poll();
        EXPECT_EQ(timer.ticks, 0);
        EXPECT_EQ(timers.Running(), 0u);
        timer.Start();
        EXPECT_EQ(timers.Running(), 1u);
    }
    EXPECT_EQ(timers.Running(), 0u);
    clock.Advance(200 * kMs);
    EXPECT_EQ(timers.Poll(), 0);
}

TEST(WindowsTimerTest, TheWindowsOwnTimersTickThroughTheEventLoop)
{
    TApplication application{"windowstimertests"};
    CountingTimer timer(10, true);
    QDeadlineTimer deadline(5000);
    while (timer.ticks < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(timer.ticks, 3);
    EXPECT_TRUE(timer.Stop());
}
