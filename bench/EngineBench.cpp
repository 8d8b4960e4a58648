// The engine pass and the engine thread.
//
// BM_EnginePass: one pass with 8 x 512 dimmers, 500 lights patched across the eight universes, 200 light
// sources under the root (each lighting a few channels; the argument says how many of them change before
// every pass) and 8 timed channel fades running. Counters: median and p99 of a pass in microseconds (the
// targets are 300 and 1000, 3 % and 10 % of the 10 ms period) and heap allocations per pass (must be 0).
//
// BM_PassLoopTenSeconds: the engine thread on the real clock for 10 s, timed from its own driver call.
// Counters: passes a second (100), the period's p99 and maximum in milliseconds (targets 10.5 and 12), the
// engine thread's CPU share in percent, the scheduling it obtained and the machine's load average.
//     bin/EngineBench --benchmark_counters_tabular=true

#include "AllocationCounter.h"
#include "kscore/engine/LightingEngine.h"
#include "platform/FakeClock.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

constexpr DWORD kLights = 500;
constexpr DWORD kSources = 200;
constexpr DWORD kFades = 8;

// Half the lights are plain dimmers, half have an intensity and three 8-bit colours.
DWORD PlainType()
{
    static const DWORD type =
        RegisterPatchType("Bench dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}
DWORD ColourType()
{
    static const DWORD type = RegisterPatchType("Bench colour", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                                 {kAttributeRed, kImpl8, {1, 0, 0, 0}},
                                                                 {kAttributeGreen, kImpl8, {2, 0, 0, 0}},
                                                                 {kAttributeBlue, kImpl8, {3, 0, 0, 0}}});
    return type;
}

// The show of the benchmark on an engine that runs no thread of its own unless asked.
struct BenchShow
{
    explicit BenchShow(const IClock &clock, bool thread) : engine(clock, thread)
    {
        for (DWORD i = 0; i < kLights; ++i)
        {
            // Eight dimmers apart: the lights cover all 4096 dimmers of the eight universes.
            lights.emplace_back(new PatchedCompartment(i % 2 ? ColourType() : PlainType(), i * 8, 255));
            engine.Channels().PatchToNewChannel(lights.back().get(), i);
        }
        engine.RebuildChannelLayout();
        for (DWORD s = 0; s < kSources; ++s)
        {
            sources.emplace_back(CreateScene(&engine.Channels()));
            for (DWORD k = 0; k < 5; ++k)
                sources.back()->SetLevelByIndex((s * 5 + k) % kLights, static_cast<BYTE>(40 + s));
            engine.Root().AddChild(static_cast<ILightSource *>(sources.back().get()), 255);
        }
        for (DWORD u = 0; u < LightingEngine::kUniverses; ++u)
            drivers.emplace_back(std::make_unique<MemoryDriver>());
        DriverList list;
        for (DWORD u = 0; u < LightingEngine::kUniverses; ++u)
            list.push_back(MakeDriverEntry(drivers[u].get(), u));
        engine.SetDrivers(std::move(list));
        TimedFadeList::Target fades[kFades];
        for (DWORD f = 0; f < kFades; ++f)
            fades[f] = {f * 512 + 300, 255};
        engine.FadeChannels(fades, kFades);
    }
    ~BenchShow() { engine.Shutdown(); }

    LightingEngine engine;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::vector<COMPtr<Scene>> sources;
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

void BM_EnginePass(benchmark::State &state)
{
    FakeClock clock(1'000'000);
    BenchShow show(clock, false);
    const auto changing = static_cast<DWORD>(state.range(0));
    std::vector<double> micros;
    micros.reserve(1'000'000);
    // The fades would end after a second of fake time; a microsecond a pass keeps them running.
    const long before = AllocationCount();
    long passes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (DWORD s = 0; s < changing; ++s)
            show.sources[(passes + s) % kSources]->Invalidate();
        clock.Advance(1);
        state.ResumeTiming();
        const std::int64_t start = Now();
        show.engine.RunPass();
        micros.push_back(static_cast<double>(Now() - start));
        ++passes;
    }
    state.counters["allocations"] = benchmark::Counter(double(AllocationCount() - before) / double(passes));
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["fades"] = double(show.engine.Fades().ActiveCount());
}
// Argument: light sources that change before each pass (0: a steady look; 20: a tenth of them fading).
BENCHMARK(BM_EnginePass)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Records when each pass hands universe 0 over, and the engine thread's CPU time, from the engine thread.
class TimingDriver final : public MemoryDriver
{
public:
    TimingDriver() { stamps.reserve(4'000); }
    void Transmit() override
    {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        const std::int64_t now = Now();
        std::lock_guard<std::mutex> lock(mutex);
        if (stamps.size() < stamps.capacity())
            stamps.push_back(now);
        cpuMicros = cpu.tv_sec * 1'000'000LL + cpu.tv_nsec / 1'000;
        if (firstCpuMicros < 0)
            firstCpuMicros = cpuMicros;
    }
    std::mutex mutex;
    std::vector<std::int64_t> stamps;
    std::int64_t firstCpuMicros = -1;
    std::int64_t cpuMicros = 0;
};

void BM_PassLoopTenSeconds(benchmark::State &state)
{
    for (auto _ : state)
    {
        TimingDriver timing;
        {
            // The show is built first, then its engine's thread starts with the same content.
            BenchShow show(MonotonicClock::Instance(), true);
            {
                DriverList list;
                list.push_back(MakeDriverEntry(&timing, 0));
                show.engine.SetDrivers(std::move(list));
            }
            const std::int64_t start = Now();
            show.engine.WaitForPasses(show.engine.PassCount() + 1'000, 20'000);
            const double seconds = double(Now() - start) / 1e6;
            show.engine.Shutdown();
            std::lock_guard<std::mutex> lock(timing.mutex);
            std::vector<double> periods;
            for (std::size_t i = 1; i < timing.stamps.size(); ++i)
                periods.push_back(double(timing.stamps[i] - timing.stamps[i - 1]) / 1000.0);
            const double span = double(timing.stamps.back() - timing.stamps.front()) / 1e6;
            state.counters["passes_per_s"] = double(timing.stamps.size() - 1) / span;
            state.counters["p99_ms"] = Percentile(periods, 0.99);
            state.counters["max_ms"] =
                periods.empty() ? 0.0 : *std::max_element(periods.begin(), periods.end());
            state.counters["cpu_pct"] = 100.0 * double(timing.cpuMicros - timing.firstCpuMicros) / 1e6 / span;
            state.counters["seconds"] = seconds;
            // 0: real-time class, 1: raised time-sharing priority, 2: neither was permitted.
            state.counters["timing"] = double(static_cast<int>(show.engine.PassThreadTiming()));
            double load[1] = {0.0};
            if (getloadavg(load, 1) == 1)
                state.counters["load_1min"] = load[0];
        }
    }
}
BENCHMARK(BM_PassLoopTenSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
