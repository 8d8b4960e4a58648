// The cue list over a show of 2,000 scene cues (500 fixtures on 512 channels):
// BM_OpenCueList: the list made, shown and painted whole in a window of 900 x 600.
// BM_ScrollCueListPage: one page further down (back to the top at the end), the pane repainted; counter
//   cells/repaint is how many cells each repaint drew.
// BM_GoRepaint: one Go and the list told that the loaded cue changed, then repainted: only the rows of the
//   cue that was marked and of the newly loaded cue are drawn again (counter cells/repaint).
//     bin/CueListBench --benchmark_counters_tabular=true

#include "kscore/document/ICueManager.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/windows/CueWindow.h"
#include "latticor/GridPane.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The cue list counting the cells it paints.
class CountingCueWindow final : public CueWindow
{
public:
    using CueWindow::CueWindow;
    long cells = 0;
    void OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool selected, bool highlighted) override
    {
        ++cells;
        CueWindow::OnPaintCell(dc, column, row, rect, selected, highlighted);
    }
};

struct LargeCueShow
{
    LargeCueShow()
    {
        show = world.NewShow();
        BuildLargeShow(*show, LargeShowSize{});
        classes.emplace_back(static_cast<ICueClass *>(RegisterSceneCueClass()));
    }

    ShowWorld world;
    KestraneDocument *show = nullptr;
    std::vector<COMPtr<ICueClass>> classes;
};

LargeCueShow &Large()
{
    static LargeCueShow *const large = new LargeCueShow;
    return *large;
}

// The list in a shown window of its own.
struct OpenList
{
    explicit OpenList(LargeCueShow &large)
    {
        host = std::make_unique<TWindow>(nullptr, "Cue List");
        host->Attr.W = 900;
        host->Attr.H = 600;
        list = new CountingCueWindow(static_cast<IKestraneDocument *>(large.show), nullptr, host.get(),
                                     nullptr, &large.classes);
        list->Attr.W = 900;
        list->Attr.H = 600;
        host->Create();
        host->Show(SW_SHOW);
        QApplication::processEvents();
        UpdateWindow(*list->GetPane());
    }

    std::unique_ptr<TWindow> host;
    CountingCueWindow *list = nullptr;
};

void BM_OpenCueList(benchmark::State &state)
{
    LargeCueShow &large = Large();
    for (auto _ : state)
        OpenList open(large);
    state.counters["cues"] = static_cast<double>(large.show->GetCounts().first);
}
BENCHMARK(BM_OpenCueList)->Unit(benchmark::kMillisecond);

void BM_ScrollCueListPage(benchmark::State &state)
{
    OpenList open(Large());
    CueWindow &list = *open.list;
    const int page = list.GetPane()->GetVisibleRows();
    const int rows = list.GetNumberOfRows();
    long repaints = 0;
    open.list->cells = 0;
    for (auto _ : state)
    {
        if (list.GetPane()->GetFirstRow() + 2 * page > rows)
            list.GotoTop();
        else
            list.MoveVerticalRel(page);
        UpdateWindow(*list.GetPane());
        ++repaints;
    }
    state.counters["cells/repaint"] = repaints ? static_cast<double>(open.list->cells) / repaints : 0;
}
BENCHMARK(BM_ScrollCueListPage)->Unit(benchmark::kMicrosecond);

void BM_GoRepaint(benchmark::State &state)
{
    LargeCueShow &large = Large();
    OpenList open(large);
    ICueManager *manager = large.show->GetCueManager();
    manager->LoadCue(0);
    open.list->OnCurrentCueChanged();
    UpdateWindow(*open.list->GetPane());
    long repaints = 0;
    open.list->cells = 0;
    for (auto _ : state)
    {
        // Within the first page, so the list does not scroll.
        if (manager->GetLoadedCueIndex() >= 10)
            manager->LoadCue(0);
        manager->GoToCue(manager->GetLoadedCueIndex(), true);
        manager->LoadCue(manager->GetLoadedCueIndex() + 1);
        open.list->OnCurrentCueChanged();
        UpdateWindow(*open.list->GetPane());
        ++repaints;
    }
    state.counters["cells/repaint"] = repaints ? static_cast<double>(open.list->cells) / repaints : 0;
}
BENCHMARK(BM_GoRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application("cuelistbench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
