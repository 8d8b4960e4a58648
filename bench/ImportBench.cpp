// Imports of a user's large files, each timed at several sizes with its growth fitted to the count:
// BM_DxfImport: a DXF drawing of n lines read and added to a show's plan as one "Import DXF" step.
// BM_DxfImportUndo, BM_DxfImportRedo: that step taken back through the show's undo history, and done again.
// BM_FixtureLibraryImport: a fixture-library text of n types read into an empty library.
// BM_VardelleImport: a Vardelle cue text of n cues (24 channels each) replacing the show's cue list.
// Each must take at most 3 s at its largest count (100,000 lines, 20,000 types, 20,000 cues) in a Release
// build, and grow no worse than n log n. Each first runs once untimed, so that the heap has grown to the
// size of the work before the timed runs (the first touch of fresh memory would otherwise fall on the
// largest count, which runs once):
//     bin/ImportBench --benchmark_counters_tabular=true

#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/DrawingEditActions.h"
#include "kscore/plan/model/DxfImport.h"
#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "zaf/client/FrameworkServices.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace {

TempDir &Folder()
{
    static TempDir *const folder = new TempDir("import-bench");
    return *folder;
}

// The generated input of the name in the benchmark's folder, written once: every run at a count asks for it
// again.
const std::string &InputFile(const std::string &name, const std::function<std::string()> &text)
{
    static std::map<std::string, std::string> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    const std::string path = Folder().file(name);
    WriteFile(path, text());
    return made.emplace(name, path).first->second;
}

// A drawing of n lines, as a CAD program writes the least of one.
const std::string &DxfOfLines(long n)
{
    return InputFile("lines-" + std::to_string(n) + ".dxf", [n] {
        std::ostringstream text;
        text << "0\nSECTION\n2\nENTITIES\n";
        for (long i = 0; i < n; ++i)
            text << "0\nLINE\n8\n0\n10\n"
                 << (i % 1000) << "\n20\n"
                 << (i / 1000) << "\n30\n0\n11\n"
                 << (i % 1000) + 0.5 << "\n21\n"
                 << (i / 1000) + 0.5 << "\n31\n0\n";
        text << "0\nENDSEC\n0\nEOF\n";
        return text.str();
    });
}

struct PlanShow
{
    PlanShow()
    {
        show = world.NewShow();
        if (show)
            show->GetUndoHistory(history.put());
    }
    ShowWorld world;
    KestraneDocument *show = nullptr;
    COMPtr<IUndoHistory> history;
};

// The drawing control's import: the file read into a drawing of its own, its items moved to the plan as
// one step of the show's undo history.
bool ImportIntoPlan(PlanShow &plan, const std::string &path)
{
    Drawing imported;
    if (FAILED(ImportDxf(imported, path, 0)) || imported.Items().empty())
        return false;
    COMPtr<IAction> action(
        new PlanAddItemsAction(plan.show->Drawing(), imported.Items(), ORX::String("Import DXF")));
    return SUCCEEDED(plan.history->Execute(action.get()));
}

// The drawing of the run's count, imported once untimed: the heap grows to the import's size here, not in
// the first timed run.
const std::string &WarmDxf(benchmark::State &state)
{
    const std::string &path = DxfOfLines(state.range(0));
    if (auto warm = std::make_unique<PlanShow>(); !warm->show || !ImportIntoPlan(*warm, path))
        state.SkipWithError("the drawing did not import");
    return path;
}

void BM_DxfImport(benchmark::State &state)
{
    const std::string &path = WarmDxf(state);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto plan = std::make_unique<PlanShow>();
        state.ResumeTiming();
        if (!plan->show || !ImportIntoPlan(*plan, path))
            state.SkipWithError("the drawing did not import");
        state.PauseTiming();
        plan.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Undo (or undo and then redo) of the import, the import itself outside the timing.
void UndoOrRedo(benchmark::State &state, bool redo)
{
    const std::string &path = WarmDxf(state);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto plan = std::make_unique<PlanShow>();
        if (!plan->show || !ImportIntoPlan(*plan, path))
            state.SkipWithError("the drawing did not import");
        if (redo)
            plan->history->Undo();
        state.ResumeTiming();
        if (FAILED(redo ? plan->history->Redo() : plan->history->Undo()))
            state.SkipWithError("the step was not taken back");
        state.PauseTiming();
        if (plan->show->Drawing()->Items().size() != (redo ? static_cast<std::size_t>(state.range(0)) : 0u))
            state.SkipWithError("the plan does not hold what it should");
        plan.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_DxfImportUndo(benchmark::State &state)
{
    UndoOrRedo(state, false);
}

void BM_DxfImportRedo(benchmark::State &state)
{
    UndoOrRedo(state, true);
}

// A library text of n plain types, each of its own name.
const std::string &LibraryOf(long n)
{
    return InputFile("library-" + std::to_string(n) + ".txt", [n] {
        std::string text;
        for (long i = 0; i < n; ++i)
        {
            COMPtr<FixtureClass> type(new FixtureClass(0, 1));
            type->Name().SetText(ORX::String("Type " + std::to_string(i)), true);
            std::ostringstream block;
            type->WriteText(block);
            text += block.str() + "\r\n\r\n";
        }
        return text;
    });
}

void BM_FixtureLibraryImport(benchmark::State &state)
{
    RegisterModelTestClasses();
    const std::string &path = LibraryOf(state.range(0));
    {
        COMPtr<IContainer> warm;
        CreateContainer(warm.put());
        ImportFixtureLibraryText(path, warm.get(), nullptr, nullptr);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        COMPtr<IContainer> library;
        CreateContainer(library.put());
        state.ResumeTiming();
        DWORD added = 0;
        std::string message;
        if (FAILED(ImportFixtureLibraryText(path, library.get(), &added, &message)) ||
            added != static_cast<DWORD>(state.range(0)))
            state.SkipWithError("the library did not import whole");
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

constexpr DWORD kCueChannels = 24;

// A cue text of n cues over the show's 24 channels.
const std::string &CueTextOf(long n)
{
    return InputFile("cues-" + std::to_string(n) + ".txt", [n] {
        std::ostringstream text;
        for (long i = 0; i < n; ++i)
        {
            text << "  CUE " << (i % 9999) + 1 << "\r\n      UP 2.0\r\n      DOWN 3.0\r\n      DELAY 0.0\r\n";
            for (DWORD c = 0; c < kCueChannels; ++c)
                text << (c % 12 == 0 ? (c ? "\r\n    CHANNEL " : "    CHANNEL ") : "") << c + 1 << ","
                     << (i + c) % 101 << " ";
            text << "\r\n\r\n\r\n";
        }
        return text.str();
    });
}

struct CueShow
{
    CueShow()
    {
        RegisterSceneCueClass();
        show = world.NewShow();
        if (!show)
            return;
        LargeShowSize size;
        size.fixtures = kCueChannels;
        size.channels = kCueChannels;
        size.cues = 0;
        size.submasterPages = 0;
        size.sequences = 0;
        size.buttonPages = 0;
        built = BuildLargeShow(*show, size);
        world.showClass->windowOpeners.ask = [](HWND, const ORX::String &, UINT) { return 6; };
        world.showClass->windowOpeners.notice = [this](HWND, const ORX::String &) { told = true; };
    }
    ShowWorld world;
    KestraneDocument *show = nullptr;
    bool built = false;
    bool told = false;
};

void BM_VardelleImport(benchmark::State &state)
{
    const std::string &path = CueTextOf(state.range(0));
    if (auto warm = std::make_unique<CueShow>(); warm->built)
        warm->show->ImportFromVardelle(ORX::String(path));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto cues = std::make_unique<CueShow>();
        state.ResumeTiming();
        if (!cues->built || cues->show->ImportFromVardelle(ORX::String(path)) != S_OK || cues->told ||
            cues->show->CueManagerReference().GetCueCount() != state.range(0))
            state.SkipWithError("the cue text did not import whole");
        state.PauseTiming();
        cues.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Four counts up to the largest, each twice the one before, with the growth fitted to them.
template <long Largest> void FourCounts(benchmark::internal::Benchmark *timed)
{
    for (long n = Largest / 8; n <= Largest; n *= 2)
        timed->Arg(n);
    timed->Complexity()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DxfImport)->Apply(FourCounts<100000>);
BENCHMARK(BM_DxfImportUndo)->Apply(FourCounts<100000>);
BENCHMARK(BM_DxfImportRedo)->Apply(FourCounts<100000>);
BENCHMARK(BM_FixtureLibraryImport)->Apply(FourCounts<20000>);
BENCHMARK(BM_VardelleImport)->Apply(FourCounts<20000>);

} // namespace
