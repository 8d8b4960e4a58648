// The show file of a large show: 2,000 scene cues each with a scene of its own, 500 fixtures on 512
// channels, 32 submaster pages, 50 sequences of 10 steps and 20 button pages.
//
// BM_SaveLargeShow: the show written to its file (a new file beside the old one, renamed over it).
// BM_LoadLargeShow: the file opened into a new show (and the show closed, outside the timing).
// BM_CompareLargeShow: whether the open show stores anything its file does not hold, as the Save entry's
//   state, Close, Exit and the backup ask it.
// BM_PassGapWhileLoading: the file read into a show whose engine thread runs on the real clock; counter
//   longest_gap_ms is the longest time between two ended passes seen while the show was read (the read
//   holds the engine's refresh lock, so passes wait for it), pass_ms the longest gap before the read.
//     bin/ShowFileBench --benchmark_counters_tabular=true

#include "kscore/engine/LightingEngine.h"
#include "platform/Clock.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

// The large show built once and saved.
struct SavedShow
{
    SavedShow()
    {
        show = world.NewShow();
        BuildLargeShow(*show, LargeShowSize{});
        show->SaveAs(ORX::String(path.c_str()), KestraneDocument::kShowFileType, 0, 0);
    }

    TempDir folder{"showfile-bench"};
    std::string path = folder.file("large.ksshow");
    ShowWorld world;
    KestraneDocument *show = nullptr;
};

SavedShow &Saved()
{
    static SavedShow *const saved = new SavedShow;
    return *saved;
}

void BM_SaveLargeShow(benchmark::State &state)
{
    SavedShow &saved = Saved();
    const std::string copy = saved.folder.file("copy.ksshow");
    for (auto _ : state)
        if (FAILED(saved.show->SaveAs(ORX::String(copy.c_str()), KestraneDocument::kShowFileType, 0, 0)))
            state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveLargeShow)->Iterations(10)->Unit(benchmark::kMillisecond);

// What the File menu's Save entry, Close, Exit and the backup minute each ask of an open show: whether it
// stores anything its file does not hold. The flag of the undo history is clear, so the show is written into
// memory and compared stream by stream with what its file held (the road of IDocument::IsModified).
void BM_CompareLargeShow(benchmark::State &state)
{
    SavedShow &saved = Saved();
    IDocument *document = saved.show->GetDocument();
    // As after the show's own save: the flag clear, what the show holds its file's.
    saved.show->SetModified(false);
    for (auto _ : state)
    {
        SHORT modified = 0;
        if (!document || FAILED(document->IsModified(&modified)))
            state.SkipWithError("the comparison failed");
        benchmark::DoNotOptimize(modified);
    }
}
BENCHMARK(BM_CompareLargeShow)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_LoadLargeShow(benchmark::State &state)
{
    SavedShow &saved = Saved();
    for (auto _ : state)
    {
        KestraneDocument *read = saved.world.OpenShow(saved.path);
        state.PauseTiming();
        if (!read)
            state.SkipWithError("the show did not open");
        else
            saved.world.CloseShow(read);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLargeShow)->Iterations(10)->Unit(benchmark::kMillisecond);

// Watches the engine's pass count from a thread of its own and keeps the longest time between changes.
class PassGapWatch
{
public:
    explicit PassGapWatch(EnginePass &pass) : mPass(pass)
    {
        mThread = std::thread([this] { run(); });
    }
    ~PassGapWatch() { stop(); }
    // The longest gap seen so far, and a new watch from now.
    double TakeLongestMs()
    {
        const double longest = mLongestMicros.exchange(0) / 1000.0;
        return longest;
    }
    void stop()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        std::uint64_t last = mPass.PassCount();
        Clock::time_point lastChange = Clock::now();
        while (!mStop)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            const std::uint64_t now = mPass.PassCount();
            const Clock::time_point at = Clock::now();
            const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(at - lastChange).count();
            if (gap > mLongestMicros.load())
                mLongestMicros = gap;
            if (now != last)
            {
                last = now;
                lastChange = at;
            }
        }
    }

    EnginePass &mPass;
    std::atomic<bool> mStop{false};
    std::atomic<std::int64_t> mLongestMicros{0};
    std::thread mThread;
};

void BM_PassGapWhileLoading(benchmark::State &state)
{
    SavedShow &saved = Saved();
    ShowWorld live;
    live.engineClock = &MonotonicClock::Instance();
    live.runThread = true;
    double before = 0.0;
    double longest = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        KestraneDocument *show = live.NewShow();
        COMPtr<IStorage> file;
        StgOpenStorage(ORX::String(saved.path.c_str()).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                       nullptr, 0, file.put());
        PassGapWatch watch(show->GetLightingEngine()->Pass());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        before = std::max(before, watch.TakeLongestMs());
        state.ResumeTiming();
        const bool read = show->Read(file.get());
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        longest = std::max(longest, watch.TakeLongestMs());
        watch.stop();
        if (!read)
            state.SkipWithError("the show did not read");
        live.CloseShow(show);
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["pass_ms"] = before;
}
BENCHMARK(BM_PassGapWhileLoading)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
