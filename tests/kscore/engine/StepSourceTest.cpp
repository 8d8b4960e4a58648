// The step sources: the DMX-in kind steps on a rise through the middle of the range, the periodic kind
// keeps its period within its limits, and both step their sinks in order, once per registration.

#include "kscore/engine/DMXInStepSource.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/engine/Schedular.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CountingSink final : public ComObject<IStepSink>
{
public:
    HRESULT Step() override
    {
        ++steps;
        return S_OK;
    }
    int steps = 0;
};

TEST(StepSourceTest, ADMXInSourceStepsOnARiseFromBelowToAboveTheMiddle)
{
    struct Case
    {
        const char *name;
        std::vector<int> levels; // -1 stops the source, -2 starts it
        int steps;
    };
    const Case cases[] = {
        {"two rises", {0, 200, 0, 200}, 2},
        {"from the dead band", {128, 255}, 0},
        {"from just below to just above", {127, 129}, 1},
        {"held high", {200, 210, 255}, 1},
        {"a first level above the middle", {129}, 1},
        {"a rise while stopped is not stepped later", {0, -1, 200, -2, 200}, 0},
    };
    for (const Case &c : cases)
    {
        COMPtr<DMXInStepSource> source = DMXInStepSource::Create(ORX::String("Manual 1"), 0x80000007);
        COMPtr<CountingSink> sink(new CountingSink);
        source->AddSink(sink.get());
        for (int level : c.levels)
        {
            if (level == -1)
                source->Stop();
            else if (level == -2)
                source->Start();
            else
                source->SetLevel(static_cast<BYTE>(level));
        }
        EXPECT_EQ(sink->steps, c.steps) << c.name;
        BYTE last = 0;
        source->GetLevel(&last);
        EXPECT_EQ(last, static_cast<BYTE>(c.levels.back())) << c.name;
        source->ReleaseReferences();
    }
}

TEST(StepSourceTest, SinksAreSteppedOncePerRegistrationEvenWhenStopped)
{
    COMPtr<DMXInStepSource> source = DMXInStepSource::Create(ORX::String("Manual 2"), 0x80000008);
    COMPtr<CountingSink> twice(new CountingSink);
    COMPtr<CountingSink> once(new CountingSink);
    source->AddSink(twice.get());
    source->AddSink(once.get());
    source->AddSink(twice.get());
    source->Stop();
    EXPECT_FALSE(source->IsRunning());
    source->Step();
    EXPECT_EQ(twice->steps, 2);
    EXPECT_EQ(once->steps, 1);
    source->RemoveSink(twice.get());
    source->Step();
    EXPECT_EQ(twice->steps, 3) << "RemoveSink takes one registration away";
    source->ReleaseReferences();
    EXPECT_EQ(source->SinkCount(), 0u);
    source->Step();
    EXPECT_EQ(once->steps, 2);
}

TEST(StepSourceTest, APeriodicSourceKeepsItsPeriodWithinItsLimitsAfterTheFirstDelay)
{
    struct Case
    {
        DWORD asked;
        DWORD first;
        DWORD period;
    };
    const Case cases[] = {{50, 50, 100}, {1000, 1000, 1000}, {6000, 6000, 5000}};
    for (const Case &c : cases)
    {
        COMPtr<Schedular> schedular = COMPtr<Schedular>::adopt(new Schedular);
        COMPtr<PeriodicStepSource> source =
            PeriodicStepSource::Create(ORX::String("Periodic 1"), schedular.get(), c.asked, 1);
        EXPECT_EQ(source->FirstDelayMs(), c.first) << c.asked;
        EXPECT_EQ(source->PeriodMs(), c.period) << c.asked;
        COMPtr<CountingSink> sink(new CountingSink);
        source->AddSink(sink.get());
        // The scheduler's clock up to just past the first delay, then one period more.
        schedular->Tick(c.first - 1);
        EXPECT_EQ(sink->steps, 0) << c.asked;
        schedular->Tick(2);
        EXPECT_EQ(sink->steps, 1) << "the first step comes after the delay asked for, " << c.asked;
        schedular->Tick(c.period - 1);
        EXPECT_EQ(sink->steps, 1) << c.asked;
        schedular->Tick(2);
        EXPECT_EQ(sink->steps, 2) << "later steps come a period apart, " << c.asked;
        source->ReleaseReferences();
        EXPECT_EQ(schedular->EntryCount(), 0u) << "a released source leaves the scheduler, " << c.asked;
    }
}

TEST(StepSourceTest, APeriodicSourceStepsEachPeriodOnlyWhileRunningAndKeepsItsRhythm)
{
    COMPtr<PeriodicStepSource> source =
        PeriodicStepSource::Create(ORX::String("Periodic 2"), nullptr, 1000, 0x80000005);
    COMPtr<CountingSink> sink(new CountingSink);
    source->AddSink(sink.get());
    EXPECT_EQ(source->Execute(), 1000u);
    source->Stop();
    EXPECT_EQ(source->Execute(), 1000u);
    source->Start();
    source->Execute();
    EXPECT_EQ(sink->steps, 2);

    ORX::String name;
    source->GetName(&name);
    EXPECT_EQ(name, ORX::String("Periodic 2"));
    DWORD identity = 0;
    EXPECT_EQ(static_cast<IPersistObject2 *>(source.get())->GetVersion(&identity), S_OK);
    EXPECT_EQ(identity, 0x80000005u);
    EXPECT_EQ(static_cast<IPersistObject2 *>(source.get())->Save(nullptr), E_NOTIMPL);
    source->ReleaseReferences();
}

} // namespace
