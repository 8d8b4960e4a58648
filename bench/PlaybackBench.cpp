// The engine pass with the playback objects at work.
//
// The show: 512 dimmer channels across the eight universes; all 32 submasters playing scenes of their own
// from a loaded page at partial fader levels; three chases of four steps under the root, stepped by one
// periodic step source every 100 ms and fading between their steps; and the DMX input feeding its run of 8
// channels (DMX channels 2 to 9) into the faders of submasters 0 to 7, every one of the 8 changing before
// every pass.
//
// BM_PlaybackPass: passes 10 ms apart on a thread with the engine thread's scheduling, each started at the
// next 10 ms of the real clock while the engine's fake clock moves by the same 10 ms (see EngineBench.cpp
// for why passes are not run back to back). Counters: median and p99 of a pass in microseconds, heap
// allocations per pass counted around the pass alone (must be 0), the chase steps seen per second of
// passes (10 for each of the three chases: 30) and the scheduling the pass thread obtained.
//     bin/PlaybackBench --benchmark_counters_tabular=true

#include "AllocationCounter.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/engine/Sequence.h"
#include "platform/FakeClock.h"
#include "platform/ThreadTiming.h"
#include "tests/kscore/engine/BusySubmasters.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kChannels = 512;
constexpr DWORD kChases = 3;
constexpr DWORD kChaseSteps = 4;
constexpr DWORD kStepChannels = 24;
constexpr DWORD kStepPeriodMs = 100;
constexpr DWORD kDMXInFaders = 8;
// The DMX input's run starts at DMX channel 2 (0-based), feeding submaster 0's fader.
constexpr DWORD kDMXInRunStart = 2;
constexpr std::int64_t kPassMicros = 10'000;
// 5 s of passes.
constexpr int kPasses = 500;

DWORD BenchDimmer()
{
    static const DWORD type =
        RegisterPatchType("Playback dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Counts the steps of the chases' step source; the engine thread steps it.
class StepCounter final : public ComObject<IStepSink>
{
public:
    HRESULT Step() override
    {
        steps.fetch_add(1, std::memory_order_relaxed);
        return S_OK;
    }
    std::atomic<long> steps{0};
};

struct PlaybackShow
{
    explicit PlaybackShow(const IClock &clock) : framework(TestFramework() != nullptr), engine(clock, false)
    {
        for (DWORD c = 0; c < kChannels; ++c)
        {
            // Eight dimmers apart: the channels cover all eight universes.
            lights.emplace_back(new PatchedCompartment(BenchDimmer(), c * 8, 255));
            engine.Channels().PatchToNewChannel(lights.back().get(), c);
        }
        engine.Edits().RebuildChannelLayout();
        busyshow::LoadSubmasterPage(engine, kChannels, scenes);
        addChases();
        DriverList list;
        for (DWORD u = 0; u < EnginePass::kUniverses; ++u)
        {
            drivers.emplace_back(std::make_unique<MemoryDriver>());
            list.push_back(MakeDriverEntry(drivers.back().get(), u));
        }
        // The first driver also hands over the DMX input frame.
        drivers.front()->input.assign(DMXInputRouting::kInputChannels, 0);
        engine.Pass().SetDrivers(std::move(list));
    }
    ~PlaybackShow()
    {
        source->RemoveSink(counter.get());
        engine.Shutdown();
    }

    // Three chases of four steps under the root, fading 50 ms up and down, on one source of 100 ms.
    void addChases()
    {
        source = PeriodicStepSource::Create(ORX::String("Bench 100"), engine.Channels().GetSchedular(),
                                            kStepPeriodMs, PeriodicStepSource::kCloneIdentity);
        source->AddSink(counter.get());
        source->Start();
        for (DWORD n = 0; n < kChases; ++n)
        {
            COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String("Chase"));
            for (DWORD s = 0; s < kChaseSteps; ++s)
            {
                COMPtr<Scene> look(CreateScene(&engine.Channels()));
                for (DWORD k = 0; k < kStepChannels; ++k)
                    look->SetLevelByIndex((n * 151 + s * 29 + k * 7) % kChannels,
                                          static_cast<BYTE>(100 + 6 * k));
                chase->AppendStep(static_cast<ILightSource *>(look.get()));
                scenes.push_back(std::move(look));
            }
            chase->SetTiming(0, 50, 50);
            chase->SetStepSource(source.get());
            engine.Tree().Root().AddChild(QueryAs<ILightSource>(chase.get()).get(), 255);
            chases.push_back(std::move(chase));
        }
    }

    // The 8 DMX-in channels of the run take new levels, all different from the pass before; none goes above
    // 250, where a submaster's watch would ask the GUI thread for its timer.
    void MoveDMXIn(int pass)
    {
        for (DWORD f = 0; f < kDMXInFaders; ++f)
            drivers.front()->input[kDMXInRunStart + f] =
                static_cast<std::uint8_t>((pass * 7 + f * 31) % 240 + 1);
    }

    bool framework;
    LightingEngine engine;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::vector<COMPtr<Scene>> scenes;
    std::vector<COMPtr<ISequence>> chases;
    COMPtr<PeriodicStepSource> source;
    COMPtr<StepCounter> counter{new StepCounter};
    std::vector<std::unique_ptr<MemoryDriver>> drivers;
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[at];
}

std::int64_t Now()
{
    return MonotonicClock::Instance().NowMicros();
}

void BM_PlaybackPass(benchmark::State &state)
{
    for (auto _ : state)
    {
        FakeClock clock(1'000'000);
        PlaybackShow show(clock);
        std::vector<double> micros;
        micros.reserve(kPasses);
        long allocations = 0;
        ThreadTiming timing = ThreadTiming::Normal;
        std::thread passes([&] {
            timing = RaiseCurrentThreadTiming(EnginePass::kPassThreadPriority);
            auto next = std::chrono::steady_clock::now();
            for (int pass = 0; pass < kPasses; ++pass)
            {
                show.MoveDMXIn(pass);
                clock.Advance(kPassMicros);
                next += std::chrono::microseconds(kPassMicros);
                std::this_thread::sleep_until(next);
                const long before = ThreadAllocationCount();
                const std::int64_t start = Now();
                show.engine.Pass().RunPass();
                const std::int64_t end = Now();
                allocations += ThreadAllocationCount() - before;
                micros.push_back(static_cast<double>(end - start));
            }
        });
        passes.join();
        double total = 0.0;
        for (double m : micros)
            total += m;
        const double seconds = double(kPasses) * double(kPassMicros) / 1e6;
        state.counters["allocations"] = double(allocations) / double(kPasses);
        state.counters["median_us"] = Percentile(micros, 0.5);
        state.counters["p99_us"] = Percentile(micros, 0.99);
        state.counters["chase_steps_per_s"] =
            double(show.counter->steps.load() * static_cast<long>(kChases)) / seconds;
        // The fader of submaster 0 follows the DMX input of the last pass.
        state.counters["fader_follows_dmx_in"] =
            show.engine.Tree().GetInputFaderLevel(LightSourceTree::kFirstSubmasterFader) ==
                    show.drivers.front()->input[kDMXInRunStart]
                ? 1.0
                : 0.0;
        // 0: real-time class, 1: raised time-sharing priority, 2: neither was permitted.
        state.counters["timing"] = double(static_cast<int>(timing));
        state.SetIterationTime(total / double(kPasses) / 1e6);
    }
}
BENCHMARK(BM_PlaybackPass)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
