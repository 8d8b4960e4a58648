// The step sources: the DMX-in kind steps on a rise through the middle of the range, the periodic kind
// keeps its period within its limits, and both step their sinks in order, once per registration.

#include "kscore/engine/DMXInStepSource.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/engine/Schedular.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

// Drives the two step sources and counts what reaches their sinks. This sink adds one for each
// Step call, so a test reads its count between actions to see which of them got through. The
// DMX-in source is fed levels through SetLevel. The periodic source runs from a Schedular whose
// clock the tests advance with Tick, or, when created with a null scheduler, from direct calls of
// Execute, which returns the delay until the next one.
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

// A step needs the previous level to be under 128 and the new one over it. 127 then 129 steps
// once, while 128 then 255 does not, because 128 itself is not below the middle. A fresh source
// counts as low, so a single 129 steps.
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
            // A level sent while the source is stopped is still remembered. In the last case the
            // 200 after the restart therefore follows a 200, which is no rise, and the count stays
            // 0.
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

// One Step gives the sink added twice 2 and the other 1, even though the source is stopped: Stop
// does not hold back a direct Step call. After one RemoveSink the next Step brings them to 3 and
// 2, and once the references are released a further Step changes nothing.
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

// Only the repeating period is limited, to 100 to 5000 ms; the first delay is the value asked for.
// Asking for 50 steps first after 50 ms and then every 100; asking for 6000 steps first after 6000
// and then every 5000.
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
        // For 50 the clock stands at 49 here, then at 51, 150 and 152 for the checks below. The
        // entry is due at 50 and again at 150, and a tick that lands exactly on the due time does
        // not run it yet, which is why each wait ends with a tick of 2.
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
    // With no scheduler the test plays its part and calls Execute itself. The call returns 1000
    // even while the source is stopped: the source stays on its schedule and only the step is
    // dropped, so three executions give 2 steps.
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
    source->ReleaseReferences();

    COMPtr<DMXInStepSource> manual = DMXInStepSource::Create(ORX::String("Manual 3"), 0x80000009);
    COMPtr<IBinOutStream> out = NewMemoryStream();
    EXPECT_EQ(static_cast<IPersistObject2 *>(manual.get())->Save(out.get()), E_NOTIMPL)
        << "a DMX-in source keeps nothing in the show";
}

// A sink that, while it is stepped, has another thread register a sink with the same source, as the GUI
// thread may while the engine thread steps; it records whether that registration finished in time.
class RegisteringSink final : public ComObject<IStepSink>
{
public:
    explicit RegisteringSink(IStepSource *source) : mSource(source) {}
    HRESULT Step() override
    {
        // The destructor of a future from std::async blocks until its task ends. As a local it
        // would keep Step from returning while the task waits for a lock held by the stepping
        // thread, and the test would hang instead of failing after five seconds.
        registration = std::async(std::launch::async, [this] { mSource->AddSink(mAdded.get()); });
        registeredInTime = registration.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        return S_OK;
    }
    bool registeredInTime = false;
    // Kept past the step, so a registration that waits for the step to end does not hold the step up.
    std::future<void> registration;

private:
    IStepSource *mSource;
    COMPtr<CountingSink> mAdded{new CountingSink};
};

TEST(StepSourceTest, AnotherThreadRegistersASinkWhileTheSinksAreStepped)
{
    COMPtr<DMXInStepSource> source = DMXInStepSource::Create(ORX::String("Manual 4"), 0x8000000A);
    COMPtr<RegisteringSink> sink(new RegisteringSink(static_cast<IStepSource *>(source.get())));
    source->AddSink(sink.get());
    source->Step();
    EXPECT_TRUE(sink->registeredInTime) << "a step holds no lock while its sinks run";
    // The task uses the sink and its members, so it has to end before they are destroyed, and the
    // count is read only once AddSink has returned. The 2 are the sink stepped and the one it
    // added.
    sink->registration.wait();
    EXPECT_EQ(source->SinkCount(), 2u);
    source->ReleaseReferences();
}

class PeriodicStepSourceRecordTest : public ModelTest
{
protected:
    static HRESULT LoadInto(PeriodicStepSource &source, const Bytes &data)
    {
        const Bytes stream = StreamOf(data);
        COMPtr<IBinInStream> in = InputStream(stream);
        if (!in)
            return E_UNEXPECTED;
        return static_cast<IPersistObject2 *>(&source)->Load(in.get());
    }
    static Bytes Double(double value)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        out->WriteDouble(value);
        return DataBytes(out.get());
    }
};

TEST_F(PeriodicStepSourceRecordTest, ThePeriodIsStoredAsADoubleAndReadWithinItsLimits)
{
    COMPtr<PeriodicStepSource> source =
        PeriodicStepSource::Create(ORX::String("Periodic 3"), nullptr, 1500, 0x80000004);
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(static_cast<IPersistObject2 *>(source.get())->Save(out.get()), S_OK);
    // The eight bytes are 1500.0 as a little-endian double, 0x4097700000000000: the record holds
    // milliseconds, while the period adjuster is set in seconds.
    EXPECT_BYTES(DataBytes(out.get()), U32(1) + Hex("00 00 00 00 00 70 97 40"));

    struct Case
    {
        const char *name;
        Bytes data;
        HRESULT result; // S_FALSE: the read throws NeedAppUpdate
        DWORD period;
    };
    // Numbers outside the limits load with success and are pulled to the nearest limit, and NaN
    // ends at the lower one. A record that is refused or breaks off leaves the 1500 the source was
    // created with.
    const Case cases[] = {
        {"within the limits", U32(1) + Double(250), S_OK, 250},
        {"version 0", U32(0) + Double(700), S_OK, 700},
        {"below the limits", U32(1) + Double(20), S_OK, 100},
        {"above the limits", U32(1) + Double(90000), S_OK, 5000},
        {"negative", U32(1) + Double(-3), S_OK, 100},
        {"no number", U32(1) + Double(std::nan("")), S_OK, 100},
        {"version 2", U32(2) + Double(250), S_FALSE, 1500},
        {"cut short", U32(1) + Hex("00 00"), E_FAIL, 1500},
    };
    for (const Case &c : cases)
    {
        COMPtr<PeriodicStepSource> read =
            PeriodicStepSource::Create(ORX::String("Periodic 4"), nullptr, 1500, 0x80000003);
        // S_FALSE is only a marker in this table and is itself a success code, so it is compared
        // by value before the real results are told apart.
        if (c.result == S_FALSE)
        {
            EXPECT_THROW(LoadInto(*read.get(), c.data), NeedAppUpdate) << c.name;
        }
        else if (c.result == S_OK)
        {
            EXPECT_EQ(LoadInto(*read.get(), c.data), S_OK) << c.name;
        }
        else
        {
            EXPECT_TRUE(FAILED(LoadInto(*read.get(), c.data))) << c.name;
        }
        EXPECT_EQ(read->PeriodMs(), c.period) << c.name;
        EXPECT_EQ(read->Execute(), c.period) << c.name << ": the next execution waits the period read";
        read->ReleaseReferences();
    }
    source->ReleaseReferences();
}

TEST(StepSourceTest, AClonedPeriodicSourceKeepsNameAndPeriodAndStepsFirstAfter100Ms)
{
    COMPtr<Schedular> schedular = COMPtr<Schedular>::adopt(new Schedular);
    COMPtr<PeriodicStepSource> source =
        PeriodicStepSource::Create(ORX::String("Periodic 5"), schedular.get(), 2000, 0x80000002);
    COMPtr<IUnknown> copy;
    ASSERT_EQ(static_cast<IClonable *>(source.get())->Clone(copy.put()), S_OK);
    COMPtr<IStepSource> clone = QueryAs<IStepSource>(copy.get());
    ASSERT_TRUE(clone);
    auto *periodic = static_cast<PeriodicStepSource *>(clone.get());
    ORX::String name;
    clone->GetName(&name);
    EXPECT_EQ(name, ORX::String("Periodic 5"));
    EXPECT_EQ(periodic->PeriodMs(), 2000u);
    EXPECT_EQ(periodic->FirstDelayMs(), 100u);
    DWORD identity = 0;
    static_cast<IPersistObject2 *>(periodic)->GetVersion(&identity);
    EXPECT_EQ(identity, 0xFFFFFFFFu);

    // The original leaves the scheduler, so each tick below can only run the clone.
    source->ReleaseReferences();
    COMPtr<CountingSink> sink(new CountingSink);
    clone->AddSink(sink.get());
    // Nothing here adds the clone to the scheduler, so these ticks also show that cloning did. It
    // is due at 100 and then at 2100, and the checks fall at 99, 101, 2100 and 2102.
    schedular->Tick(99);
    EXPECT_EQ(sink->steps, 0);
    schedular->Tick(2);
    EXPECT_EQ(sink->steps, 1) << "first after 100 ms";
    schedular->Tick(1999);
    EXPECT_EQ(sink->steps, 1);
    schedular->Tick(2);
    EXPECT_EQ(sink->steps, 2) << "then every period";
    periodic->ReleaseReferences();
}

TEST(StepSourceTest, ThePeriodAdjusterKeepsThePeriodWithinItsLimitsForTheNextExecution)
{
    COMPtr<Schedular> schedular = COMPtr<Schedular>::adopt(new Schedular);
    COMPtr<PeriodicStepSource> source =
        PeriodicStepSource::Create(ORX::String("Periodic 1"), schedular.get(), 1000, 0x80000006);
    // The adjuster is reached through the source's interface, through the object itself and
    // through the site by its ID. All three have to give the same object, so that an edit made by
    // one route is the period seen by the others.
    COMPtr<IPeriodicStepSource> periodic =
        QueryAs<IPeriodicStepSource>(static_cast<IStepSource *>(source.get()));
    ASSERT_TRUE(periodic);
    IAdjuster *adjuster = periodic->GetPeriodAdjuster();
    ASSERT_EQ(adjuster, static_cast<IAdjuster *>(&source->PeriodAdjuster()));
    COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(static_cast<IStepSource *>(source.get()));
    ASSERT_TRUE(site);
    COMPtr<IAdjuster> byId;
    ASSERT_EQ(site->GetAdjuster(PeriodicStepSource::kPeriodAdjusterId, byId.put()), S_OK);
    EXPECT_EQ(byId.get(), adjuster);
    // Minimum, Maximum and Time are in milliseconds, while SetDouble below takes seconds: 0.25
    // becomes 250, and 0.02 is 20 ms and is raised to 100.
    EXPECT_EQ(source->PeriodAdjuster().Minimum(), 100);
    EXPECT_EQ(source->PeriodAdjuster().Maximum(), 5000);
    EXPECT_EQ(source->PeriodAdjuster().Time(), 1000);

    struct Case
    {
        const char *name;
        double seconds;
        DWORD period;
    };
    const Case cases[] = {
        {"within", 0.25, 250}, {"below", 0.02, 100}, {"above", 9.0, 5000}, {"top", 5.0, 5000}};
    for (const Case &c : cases)
    {
        source->PeriodAdjuster().SetDouble(c.seconds, true);
        EXPECT_EQ(source->PeriodMs(), c.period) << c.name;
        EXPECT_EQ(source->Execute(), c.period) << c.name << ": the delay after the next execution";
    }

    // Scheduled: the change waits for the execution already due, then holds. An entry runs in the
    // first tick after its due time; the next one falls due a period after the previous one did.
    COMPtr<CountingSink> sink(new CountingSink);
    // Added only now, so the direct Execute calls above are not in its count. The loop left the
    // period at 5000; setting it to 1000 before the first scheduled run puts the second run at
    // 2000.
    source->AddSink(sink.get());
    source->PeriodAdjuster().SetDouble(1.0, true);
    schedular->Tick(1001);
    ASSERT_EQ(sink->steps, 1);
    source->PeriodAdjuster().SetDouble(0.25, true);
    schedular->Tick(999);
    // The clock is at 2000, exactly the due time, so the run waits for the next tick. That run
    // returns 250, which makes the one after it due at 2250, and it happens at 2251.
    EXPECT_EQ(sink->steps, 1) << "the execution due waits the period it was scheduled with";
    schedular->Tick(1);
    EXPECT_EQ(sink->steps, 2);
    schedular->Tick(249);
    EXPECT_EQ(sink->steps, 2);
    schedular->Tick(1);
    EXPECT_EQ(sink->steps, 3) << "then the new period";
    source->ReleaseReferences();
}

} // namespace
