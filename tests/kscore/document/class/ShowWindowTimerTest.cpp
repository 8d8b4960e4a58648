// The shows' timer on the window layer: stopped until started, one tick a period on stepped window timers
// (once however late it is polled), none while stopped, and its window timer ends with it.

#include "kscore/document/class/ShowWindowTimer.h"
#include "platform/FakeClock.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <gtest/gtest.h>

namespace {
class ShowWindowTimerTest : public OwlTest
{
protected:
    FakeClock stepped;
    ClockWindowTimers windowTimers{stepped};
};

TEST_F(ShowWindowTimerTest, TicksTheShowEachPeriodWhileStarted)
{
    int ticks = 0;
    std::unique_ptr<ShowTimer> timer = MakeWindowShowTimer(
        60000, [&ticks] { ++ticks; }, windowTimers);
    ASSERT_TRUE(timer);
    struct Step
    {
        const char *name;
        // 's' starts the timer, 'x' stops it, '-' leaves it.
        char action;
        DWORD advanceMs;
        int ticks;
        bool running;
    };
    const Step steps[] = {
        {"made", '-', 60000, 0, false},
        {"started", 's', 59999, 0, true},
        {"a minute after the start", '-', 1, 1, true},
        {"started again while running", 's', 60000, 2, true},
        {"three minutes polled once", '-', 180000, 3, true},
        {"stopped", 'x', 120000, 3, false},
        {"started after the stop", 's', 60000, 4, true},
    };
    for (const Step &step : steps)
    {
        if (step.action == 's')
            timer->Start();
        else if (step.action == 'x')
            timer->Stop();
        stepped.Advance(std::int64_t(step.advanceMs) * 1000);
        windowTimers.Poll();
        EXPECT_EQ(ticks, step.ticks) << step.name;
        EXPECT_EQ(timer->IsRunning(), step.running) << step.name;
        EXPECT_EQ(windowTimers.Running(), step.running ? 1u : 0u) << step.name;
    }
    timer.reset();
    EXPECT_EQ(windowTimers.Running(), 0u);
    stepped.Advance(std::int64_t(60000) * 1000);
    windowTimers.Poll();
    EXPECT_EQ(ticks, 4);
}
} // namespace
