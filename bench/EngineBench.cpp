// The engine pass and the engine thread.
//
// The show: 8 x 512 dimmers, 500 lights patched across the eight universes, 200 light sources under the
// root (each lighting a few channels), all 32 submasters playing scenes of their own from a loaded page at
// partial fader levels, and 8 timed channel fades running.
//
// BM_EnginePass: passes 10 ms apart, as the engine thread runs them: on a thread of their own with the
// engine thread's scheduling, each pass started at the next 10 ms of the real clock while the engine's
// fake clock moves by the same 10 ms. A loop of passes back to back would keep the pass's data in the
// caches and the core at full speed, which the engine thread, asleep between passes, never has; the fake
// clock lets the fades and the scheduler see the thread's steps without the benchmark reading real time
// inside the pass. Arguments: the light sources that change before each pass (0: a steady look; 20: a
// tenth of them fading; 200: all), the outputs (0: drivers in memory; 1: Art-Net, every datagram sent;
// 2: Art-Net, every send failing) and the DMX input (0: none; 1: a frame before every pass moving the hand
// faders, all 32 submasters, whose watch timers start and stop, and the mimic's floor). Counters: median,
// p99 and mean of a pass in microseconds (targets 300 and 1000 for median and p99, 3 % and 10 % of the
// period), heap allocations per pass made by the pass thread, counted around the pass alone (must be 0,
// also when sends fail and with the input moving), and the scheduling the pass thread obtained.
//
// BM_EnginePassBackToBack: the same passes without the pause between them, for comparison only.
//
// BM_PassLoopTenSeconds: the engine thread on the real clock for 10 s, timed from its own driver call.
// Counters: passes a second (100), the period's p99 and maximum in milliseconds (targets 10.5 and 12), the
// engine thread's CPU share in percent, the scheduling it obtained and the machine's load average.
//     bin/EngineBench --benchmark_counters_tabular=true

#include "AllocationCounter.h"
#include "platform/FakeClock.h"
#include "platform/ThreadTiming.h"
#include "tests/kscore/engine/BusyShow.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace busyshow;

// 5 s of passes for each paced case.
constexpr int kPacedPasses = 500;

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

// What the passes measured.
struct PassFigures
{
    std::vector<double> micros;
    long allocations = 0;
    ThreadTiming timing = ThreadTiming::Normal;
};

// The passes of one run, each after the light sources that change and with the fake clock 10 ms on; with
// paced, each starts at the next 10 ms of the real clock.
void RunPasses(BusyShow &show, FakeClock &clock, DWORD changing, int passes, bool paced, PassFigures &figures)
{
    figures.micros.reserve(static_cast<std::size_t>(passes));
    auto next = std::chrono::steady_clock::now();
    for (int pass = 0; pass < passes; ++pass)
    {
        if (pass % kPassesPerFadeTurn == 0)
            show.TurnFades((pass / kPassesPerFadeTurn) % 2 ? 0 : 255);
        for (DWORD s = 0; s < changing; ++s)
            show.sources[(static_cast<DWORD>(pass) + s) % kSources]->Invalidate();
        show.MoveInput(pass);
        clock.Advance(kPassMicros);
        if (paced)
        {
            next += std::chrono::microseconds(kPassMicros);
            std::this_thread::sleep_until(next);
        }
        const long allocationsBefore = ThreadAllocationCount();
        const std::int64_t start = Now();
        show.engine.Pass().RunPass();
        const std::int64_t end = Now();
        figures.allocations += ThreadAllocationCount() - allocationsBefore;
        figures.micros.push_back(static_cast<double>(end - start));
    }
}

void Report(benchmark::State &state, const PassFigures &figures)
{
    double total = 0.0;
    for (double micros : figures.micros)
        total += micros;
    const double passes = double(std::max<std::size_t>(figures.micros.size(), 1));
    state.counters["allocations"] = double(figures.allocations) / passes;
    state.counters["median_us"] = Percentile(figures.micros, 0.5);
    state.counters["p99_us"] = Percentile(figures.micros, 0.99);
    state.counters["mean_us"] = total / passes;
    // 0: real-time class, 1: raised time-sharing priority, 2: neither was permitted.
    state.counters["timing"] = double(static_cast<int>(figures.timing));
}

void BM_EnginePass(benchmark::State &state)
{
    const auto changing = static_cast<DWORD>(state.range(0));
    const auto outputs = static_cast<Outputs>(state.range(1));
    const bool input = state.range(2) != 0;
    for (auto _ : state)
    {
        FakeClock clock(1'000'000);
        BusyShow show(clock, false, outputs, input);
        PassFigures figures;
        // The passes run on a thread of their own, with the engine thread's scheduling; the benchmark's
        // thread keeps its own.
        std::thread passes([&] {
            figures.timing = RaiseCurrentThreadTiming(EnginePass::kPassThreadPriority);
            RunPasses(show, clock, changing, kPacedPasses, true, figures);
        });
        passes.join();
        Report(state, figures);
        state.SetIterationTime(state.counters["mean_us"] / 1e6);
    }
}
BENCHMARK(BM_EnginePass)
    ->Args({0, kMemoryOutputs, 0})
    ->Args({20, kMemoryOutputs, 0})
    ->Args({200, kMemoryOutputs, 0})
    ->Args({20, kMemoryOutputs, 1})
    ->Args({20, kArtNetSent, 0})
    ->Args({20, kArtNetFailing, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_EnginePassBackToBack(benchmark::State &state)
{
    const auto changing = static_cast<DWORD>(state.range(0));
    for (auto _ : state)
    {
        FakeClock clock(1'000'000);
        BusyShow show(clock, false);
        PassFigures figures;
        RunPasses(show, clock, changing, kPacedPasses, false, figures);
        figures.timing = CurrentThreadTiming();
        Report(state, figures);
        state.SetIterationTime(state.counters["mean_us"] / 1e6);
    }
}
BENCHMARK(BM_EnginePassBackToBack)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
            BusyShow show(MonotonicClock::Instance(), true);
            {
                DriverList list;
                list.push_back(MakeDriverEntry(&timing, 0));
                show.engine.Pass().SetDrivers(std::move(list));
            }
            const std::int64_t start = Now();
            show.engine.Pass().WaitForPasses(show.engine.Pass().PassCount() + 1'000, 20'000);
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
            state.counters["timing"] = double(static_cast<int>(show.engine.Pass().PassThreadTiming()));
            double load[1] = {0.0};
            if (getloadavg(load, 1) == 1)
                state.counters["load_1min"] = load[0];
        }
    }
}
BENCHMARK(BM_PassLoopTenSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
