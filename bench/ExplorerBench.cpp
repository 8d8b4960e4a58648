// The explorer of a large show (2,000 scene cues, 500 fixtures on 512 channels, 32 submaster pages, 50
// sequences of 10 steps), its window offscreen.
//
// BM_BuildTree: the explorer's window made and every folder and every sequence opened, so that each object
//   of the show has its item; counter items.
// BM_InsertCueAtTop: one cue inserted first into the open Cues folder (the tree puts in its one item and
//   moves the recorded positions of the others); the cue is the last one, taken out outside the timing.
//     bin/ExplorerBench --benchmark_counters_tabular=true

#include "kscore/explorer/windows/ExplorerView.h"
#include "platform/owl/TApplication.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

struct LargeShowWorld
{
    LargeShowWorld()
    {
        show = world.NewShow();
        BuildLargeShow(*show, LargeShowSize{});
    }
    ShowWorld world;
    KestraneDocument *show = nullptr;
};

LargeShowWorld &Large()
{
    static LargeShowWorld *const large = new LargeShowWorld;
    return *large;
}

// Opens every item with children below the parent, depth first; answers the items there are.
int OpenAll(ExplorerTree &tree, HTREEITEM parent)
{
    int items = 0;
    for (HTREEITEM item = tree.GetChild(parent); item; item = tree.GetNextSibling(item))
    {
        ++items;
        tree.FillChildren(item);
        items += OpenAll(tree, item);
    }
    return items;
}

void BM_BuildTree(benchmark::State &state)
{
    LargeShowWorld &large = Large();
    int items = 0;
    for (auto _ : state)
    {
        TWindow frame(nullptr, "Explorer");
        auto *view = new ExplorerView(&frame, large.show->GetDocument());
        frame.Create();
        items = OpenAll(view->Tree(), nullptr);
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_BuildTree)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_InsertCueAtTop(benchmark::State &state)
{
    LargeShowWorld &large = Large();
    TWindow frame(nullptr, "Explorer");
    auto *view = new ExplorerView(&frame, large.show->GetDocument());
    frame.Create();
    ExplorerTree &tree = view->Tree();
    HTREEITEM cues = tree.GetChild(nullptr);
    tree.FillChildren(cues);
    COMPtr<IContainer> list;
    large.show->GetCueManager()->GetCues(list.put());
    DWORD count = 0;
    list->GetCount(&count);
    for (auto _ : state)
    {
        // The last cue taken out (its item goes), then put in first.
        state.PauseTiming();
        COMPtr<IUnknown> cue;
        list->Detach(count - 1, cue.put());
        state.ResumeTiming();
        list->InsertAt(0, cue.get());
    }
    state.counters["items"] = OpenAll(tree, cues);
}
BENCHMARK(BM_InsertCueAtTop)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application("explorerbench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
