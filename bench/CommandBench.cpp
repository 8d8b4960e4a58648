// A text line posted from another thread until it runs on the GUI thread, as a remote command travels.
//
// BM_PostedLineToRun: a poster thread posts lines one after another, each stamped with the time it was
// posted; the GUI thread (the benchmark's) runs its event loop and notes when each line runs. Counters:
// p50_us and p99_us of the posted-to-run latency, dropped lines (must be 0).
//     bin/CommandBench --benchmark_counters_tabular=true

#include "kscore/engine/PostedLines.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "CommandBench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t at =
        std::min(values.size() - 1, static_cast<std::size_t>(share * double(values.size())));
    return values[at];
}

void BM_PostedLineToRun(benchmark::State &state)
{
    EnsureApplication();
    constexpr int kLines = 2000;
    std::vector<Clock::time_point> posted(kLines);
    std::vector<double> latenciesUs;
    latenciesUs.reserve(kLines * 8);
    std::size_t dropped = 0;
    for (auto _ : state)
    {
        std::atomic<int> ran{0};
        PostedLines lines(
            [&](const ORX::String &line, bool) {
                const int index = std::stoi(line.narrow());
                latenciesUs.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - posted[index]).count());
                ++ran;
            },
            kLines);
        std::thread poster([&] {
            for (int i = 0; i < kLines; ++i)
            {
                posted[i] = Clock::now();
                lines.Post(ORX::String(std::to_string(i)), false);
                // A remote peer sends lines apart, not in one burst.
                const auto until = Clock::now() + std::chrono::microseconds(20);
                while (Clock::now() < until)
                {
                }
            }
        });
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (ran.load() < kLines && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        poster.join();
        QCoreApplication::sendPostedEvents();
        dropped += lines.Dropped();
    }
    state.counters["p50_us"] = Percentile(latenciesUs, 0.50);
    state.counters["p99_us"] = Percentile(latenciesUs, 0.99);
    state.counters["dropped"] = double(dropped);
    state.counters["lines"] = double(latenciesUs.size());
}
BENCHMARK(BM_PostedLineToRun)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
