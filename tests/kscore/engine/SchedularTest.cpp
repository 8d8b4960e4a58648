#include "kscore/engine/Schedular.h"
#include "platform/HResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records each run in a shared log under its name and answers what the test set.
class LoggingAction final : public ComObject<IScheduledAction>
{
public:
    LoggingAction(std::string name, std::vector<std::string> &log, DWORD answer = kFinished)
        : mName(std::move(name)), mLog(log), mAnswer(answer)
    {
    }
    HRESULT Execute(ISchedular *scheduler, DWORD *next) override
    {
        mLog.push_back(mName);
        if (onRun)
            onRun(scheduler);
        if (writes)
            *next = mAnswer;
        return S_OK;
    }
    std::function<void(ISchedular *)> onRun;
    bool writes = true;

private:
    std::string mName;
    std::vector<std::string> &mLog;
    DWORD mAnswer;
};

class SchedularTest : public testing::Test
{
protected:
    COMPtr<LoggingAction> Action(const char *name, DWORD answer = IScheduledAction::kFinished)
    {
        return COMPtr<LoggingAction>(new LoggingAction(name, log, answer));
    }
    // Ticks of the length; the log of what ran, one entry per tick ("-" when nothing ran).
    std::vector<std::string> Ticks(int count, DWORD ms)
    {
        std::vector<std::string> runs;
        for (int i = 0; i < count; ++i)
        {
            const std::size_t before = log.size();
            scheduler->Tick(ms);
            runs.push_back(log.size() > before ? log.back() : "-");
        }
        return runs;
    }

    std::vector<std::string> log;
    COMPtr<Schedular> scheduler = COMPtr<Schedular>::adopt(new Schedular);
};

using Runs = std::vector<std::string>;

TEST_F(SchedularTest, ZeroDelayRunsInTheFirstTickOfAtLeastOneMillisecond)
{
    auto a = Action("A");
    ASSERT_EQ(scheduler->Schedule(a.get(), 0), S_OK);
    EXPECT_EQ(Ticks(2, 0), (Runs{"-", "-"}));
    EXPECT_EQ(Ticks(2, 1), (Runs{"A", "-"}));
    EXPECT_EQ(scheduler->EntryCount(), 0u);
}

TEST_F(SchedularTest, TheDelayLeftIsTheTimeUntilTheActionsFirstEntryFallsDue)
{
    auto a = Action("A"), b = Action("B"), none = Action("none");
    scheduler->Schedule(a.get(), 500);
    scheduler->Schedule(b.get(), 40);
    scheduler->Schedule(a.get(), 100);
    Ticks(3, 10);
    struct Case
    {
        const char *name;
        IScheduledAction *action;
        HRESULT result;
        DWORD left;
    };
    const Case cases[] = {
        {"the earlier of two entries", a.get(), S_OK, 70},
        {"one entry", b.get(), S_OK, 10},
        {"no entry", none.get(), S_FALSE, 0},
    };
    for (const Case &c : cases)
    {
        DWORD left = 12345;
        EXPECT_EQ(scheduler->GetDelayLeft(c.action, &left), c.result) << c.name;
        EXPECT_EQ(left, c.left) << c.name;
    }
    // Due, though not yet run: nothing left.
    Ticks(1, 10);
    DWORD left = 12345;
    EXPECT_EQ(scheduler->GetDelayLeft(b.get(), &left), S_OK);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(scheduler->GetDelayLeft(b.get(), nullptr), E_POINTER);
}

TEST_F(SchedularTest, EntriesDueTogetherRunOnePerTickInSchedulingOrder)
{
    auto a = Action("A"), b = Action("B"), c = Action("C"), early = Action("early");
    scheduler->Schedule(a.get(), 100);
    scheduler->Schedule(b.get(), 100);
    scheduler->Schedule(early.get(), 50);
    scheduler->Schedule(c.get(), 100);
    EXPECT_EQ(Ticks(6, 10), (Runs{"-", "-", "-", "-", "-", "early"}));
    // Due at 100, so found due at 110, one per tick.
    EXPECT_EQ(Ticks(8, 10), (Runs{"-", "-", "-", "-", "A", "B", "C", "-"}));
}

// A periodic action keeps its period on average whatever the tick length: each run is due a period after
// the previous run fell due, so the lateness of one tick is never added to the next period. A tick that
// jumps past a whole period (a stalled engine) starts the period again from that tick, without a burst.
TEST_F(SchedularTest, PeriodicActionKeepsItsPeriodFromWhenItFellDue)
{
    struct Case
    {
        const char *name;
        DWORD period;
        DWORD tick;
    };
    const Case cases[] = {
        {"100 ms on 10 ms passes", 100, 10},
        {"250 ms on 7 ms ticks", 250, 7},
        {"1000 ms on 10 ms passes", 1000, 10},
        {"100 ms on 30 ms ticks", 100, 30},
    };
    for (const Case &c : cases)
    {
        COMPtr<Schedular> own = COMPtr<Schedular>::adopt(new Schedular);
        auto periodic = Action("P", c.period);
        own->Schedule(periodic.get(), c.period);
        std::vector<std::int64_t> times;
        for (int i = 0; i < 20000 / static_cast<int>(c.tick); ++i)
        {
            const std::size_t before = log.size();
            own->Tick(c.tick);
            if (log.size() > before)
                times.push_back(own->NowMs());
        }
        ASSERT_GE(times.size(), 10u) << c.name;
        for (std::size_t i = 1; i < times.size(); ++i)
        {
            EXPECT_GE(times[i] - times[i - 1], std::int64_t(c.period) - c.tick) << c.name << " run " << i;
            EXPECT_LE(times[i] - times[i - 1], std::int64_t(c.period) + c.tick) << c.name << " run " << i;
        }
        // Run n falls due at n periods and runs in the tick that passes that time.
        const std::int64_t last = times.back();
        const std::int64_t dueOfLast = std::int64_t(times.size()) * c.period;
        EXPECT_GT(last, dueOfLast) << c.name;
        EXPECT_LE(last, dueOfLast + c.tick) << c.name;
        own->Close();
    }
}

TEST_F(SchedularTest, PeriodicActionBehindByAWholePeriodStartsAgainFromTheTickThatRanIt)
{
    auto periodic = Action("P", 100);
    scheduler->Schedule(periodic.get(), 100);
    EXPECT_EQ(Ticks(11, 10), (Runs{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "P"}));
    // The engine stalls for a second: one run, then the next a period later, not ten at once.
    scheduler->Tick(1000);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(Ticks(11, 10), (Runs{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "P"}));
}

TEST_F(SchedularTest, CancelRemovesOnlyTheFirstEntryOfTheAction)
{
    auto a = Action("A"), b = Action("B");
    scheduler->Schedule(a.get(), 10);
    scheduler->Schedule(b.get(), 20);
    scheduler->Schedule(a.get(), 30);
    EXPECT_EQ(scheduler->Cancel(a.get()), S_OK);
    auto absent = Action("absent");
    EXPECT_EQ(scheduler->Cancel(absent.get()), S_OK);
    EXPECT_EQ(Ticks(4, 10), (Runs{"-", "-", "B", "A"}));
}

TEST_F(SchedularTest, CloseDropsEveryEntryAndRefusesNewOnes)
{
    auto a = Action("A");
    scheduler->Schedule(a.get(), 10);
    scheduler->Schedule(a.get(), 20);
    EXPECT_EQ(scheduler->Close(), S_OK);
    EXPECT_EQ(scheduler->EntryCount(), 0u);
    EXPECT_EQ(scheduler->Schedule(a.get(), 0), E_FAIL);
    EXPECT_EQ(Ticks(5, 10), (Runs{"-", "-", "-", "-", "-"}));
}

TEST_F(SchedularTest, KeepsOrderWhenTheClockHasPassedTwoToTheThirtyOneMilliseconds)
{
    // 25 days of passes.
    for (int i = 0; i < 3; ++i)
        scheduler->Tick(720'000'000);
    ASSERT_GT(scheduler->NowMs(), std::int64_t(1) << 31);
    auto late = Action("late"), soon = Action("soon"), now = Action("now");
    scheduler->Schedule(late.get(), 0x7FFFFFF0);
    scheduler->Schedule(soon.get(), 20);
    scheduler->Schedule(now.get(), 0);
    EXPECT_EQ(Ticks(3, 10), (Runs{"now", "-", "soon"}));
    EXPECT_EQ(Ticks(3, 10), (Runs{"-", "-", "-"}));
    EXPECT_EQ(scheduler->EntryCount(), 1u);
}

TEST_F(SchedularTest, ActionsMayScheduleFromInsideAndOneThatWritesNothingIsFinished)
{
    auto follow = Action("follow");
    auto first = Action("first");
    first->onRun = [&](ISchedular *s) { EXPECT_EQ(s->Schedule(follow.get(), 0), S_OK); };
    first->writes = false;
    scheduler->Schedule(first.get(), 0);
    EXPECT_EQ(Ticks(4, 10), (Runs{"first", "follow", "-", "-"}));
    EXPECT_EQ(scheduler->EntryCount(), 0u);
}

TEST_F(SchedularTest, ActionCancellingItselfWhileRunningIsStillRearmed)
{
    // The running entry is out of the list: the Cancel finds nothing and the answer decides.
    auto self = Action("self", 5);
    self->onRun = [&](ISchedular *s) { s->Cancel(self.get()); };
    scheduler->Schedule(self.get(), 0);
    EXPECT_EQ(Ticks(3, 10), (Runs{"self", "self", "self"}));
}

TEST_F(SchedularTest, ScheduledActionIsReleasedWhenItsEntryGoes)
{
    auto a = Action("A");
    LoggingAction *raw = a.get();
    raw->AddRef();
    scheduler->Schedule(a.get(), 0);
    a.reset();
    scheduler->Tick(1);
    // Only the test's own reference is left.
    EXPECT_EQ(raw->Release(), 0u);
}

} // namespace
