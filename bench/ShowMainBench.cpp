// The show "Main" fuzz target's exercise without the fuzzer and its sanitizers: the rate at which each kind
// of stream is read into the show kept for "Main" streams and the show is checked (and brought back) to be
// as made. Counter items_per_second is streams a second.
//
// new_show: a new show's whole "Main", read; the kept show (made as File Open makes a show for a file that
//   is not there, without a new show's layers and fields) is then brought back by reading its own "Main".
// small_show: the "Main" of a show of 16 fixtures, 8 cues and 2 submaster pages, read and brought back.
// small_show_flipped_at_end: it with the last byte of its data flipped, refused after the engine, the cue
//   list and the plan were read into the show, which is brought back.
// cut_small_show: its first half, refused as the stream opens (its tables are missing).
// noise: 512 bytes from a fixed seed, refused as the stream opens, as most of a fuzzer's mutations are.
//     bin/ShowMainBench --benchmark_counters_tabular=true

#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowFileExercise.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

struct Streams
{
    Streams()
    {
        PrepareShowFileExercise();
        KestraneDocument *fresh = world.NewShow();
        KestraneDocument *small = world.NewShow();
        if (!fresh || !small || !BuildLargeShow(*small, kSmallShowSize))
            std::abort();
        newShow = SavedMainStream(*fresh);
        smallShow = SavedMainStream(*small);
        flippedSmallShow = smallShow;
        flippedSmallShow[DataEnd(smallShow) - 1] ^= 0xFF;
        cutSmallShow.assign(smallShow.begin(),
                            smallShow.begin() + static_cast<std::ptrdiff_t>(smallShow.size() / 2));
        std::mt19937 random(61);
        noise.resize(512);
        for (BYTE &b : noise)
            b = static_cast<BYTE>(random());
        world.CloseShow(fresh);
        world.CloseShow(small);
    }

    ShowWorld world;
    Bytes newShow;
    Bytes smallShow;
    Bytes flippedSmallShow;
    Bytes cutSmallShow;
    Bytes noise;
};

Streams &Inputs()
{
    static Streams *const streams = new Streams;
    return *streams;
}

void ReadEach(benchmark::State &state, const Bytes &stream, bool read)
{
    for (auto _ : state)
        if (ExerciseShowMain(stream).read != read)
            state.SkipWithError(read ? "the stream was refused" : "the stream was read");
    state.SetItemsProcessed(state.iterations());
}

struct Case
{
    const char *name;
    Bytes Streams::*stream;
    bool read;
};

const Case kCases[] = {
    {"new_show", &Streams::newShow, true},
    {"small_show", &Streams::smallShow, true},
    {"small_show_flipped_at_end", &Streams::flippedSmallShow, false},
    {"cut_small_show", &Streams::cutSmallShow, false},
    {"noise", &Streams::noise, false},
};

const bool kRegistered = [] {
    for (const Case &c : kCases)
        benchmark::RegisterBenchmark(c.name, [c](benchmark::State &state) {
            ReadEach(state, Inputs().*c.stream, c.read);
        })->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
