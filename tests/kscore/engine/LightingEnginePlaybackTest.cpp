// The engine pass drives the playback clocks: the channel map hands out the engine's automatic-fade pool
// and scheduler, and every pass ticks both with the time the clock says has passed.

#include "kscore/engine/LightingEngine.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CountingAction final : public ComObject<IScheduledAction>
{
public:
    HRESULT Execute(ISchedular *, DWORD *next) override
    {
        ++runs;
        *next = kFinished;
        return S_OK;
    }
    int runs = 0;
};

TEST(LightingEnginePlaybackTest, EachPassTicksTheMapsFadePoolAndSchedulerByTheClock)
{
    FakeClock clock(1'000'000);
    LightingEngine engine(clock, false);
    IAutoFadeAllocator *pool = engine.Channels().GetAutoFadeAllocator();
    ISchedular *scheduler = engine.Channels().GetSchedular();
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(scheduler, nullptr);

    COMPtr<CountingObserver> owner(new CountingObserver);
    AutoFadeHandle fade;
    ASSERT_TRUE(fade.Allocate(pool, owner.get()));
    fade.Setup(0, 255, 0, 1000);
    fade.Go();
    COMPtr<CountingAction> action(new CountingAction);
    ASSERT_EQ(scheduler->Schedule(action.get(), 50), S_OK);

    int arrivedOn = 0;
    int ranOn = 0;
    for (int pass = 1; pass <= 120; ++pass)
    {
        clock.Advance(10'000);
        engine.Pass().RunPass();
        if (!arrivedOn && fade.GetState() == AutoFadeSlot::kArrived)
            arrivedOn = pass;
        if (!ranOn && action->runs)
            ranOn = pass;
    }
    EXPECT_EQ(arrivedOn, 100);
    // Due at 50 ms, found due at 60 ms.
    EXPECT_EQ(ranOn, 6);
    EXPECT_EQ(action->runs, 1);
    fade.Free(pool);
}

TEST(LightingEnginePlaybackTest, ShutdownClosesTheScheduler)
{
    FakeClock clock;
    LightingEngine engine(clock, false);
    ISchedular *scheduler = engine.Channels().GetSchedular();
    COMPtr<CountingAction> action(new CountingAction);
    scheduler->Schedule(action.get(), 0);
    engine.Shutdown();
    EXPECT_EQ(scheduler->Schedule(action.get(), 0), E_FAIL);
    clock.Advance(10'000);
    engine.Pass().RunPass();
    EXPECT_EQ(action->runs, 0);
}

} // namespace
