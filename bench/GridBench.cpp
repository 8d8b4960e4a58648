// The grid scrolled page by page over sources of 1,000 to 100,000 rows: the time of one repaint of the
// pane (painting only the rows in view) must be the same whatever the row count.
//     bin/GridBench --benchmark_counters_tabular=true

#include "latticor/GridDataSource.h"
#include "latticor/GridPane.h"
#include "latticor/Latticor.h"
#include "latticor/LatticorClass.h"
#include "latticor/StandardCells.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowUpdate.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class RowSource : public NKGrid::GridDataSource
{
public:
    explicit RowSource(int rows) : mRows(rows) {}
    // Lives on the benchmark's stack; the grid's count (not COM) has nothing to free here.
    void AddRef() override {}
    void Release() override {}
    NKGrid::CellData *GetCellData(int column, int row) override
    {
        return new NKGrid::ReadOnlyString((std::to_string(row) + "." + std::to_string(column)).c_str());
    }
    int GetNumRows() override { return mRows; }
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}

private:
    int mRows;
};

class CountingGrid : public NKGrid::Latticor
{
public:
    using Latticor::Latticor;
    long cells = 0;
    void OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool selected, bool highlighted) override
    {
        ++cells;
        Latticor::OnPaintCell(dc, column, row, rect, selected, highlighted);
    }
};

void PageByPage(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    RowSource source(rows);
    TWindow host(nullptr, "bench");
    host.Attr.W = 640;
    host.Attr.H = 480;
    auto *grid = new CountingGrid(&host);
    grid->Attr.W = 620;
    grid->Attr.H = 460;
    for (int id = 0; id < 8; ++id)
        grid->AddColumn(id, ("C" + std::to_string(id)).c_str(), 70, 0, new NKGrid::GridStaticText);
    grid->SetDataSource(&source);
    host.Create();
    host.Show(SW_SHOW);
    QApplication::processEvents();
    const int page = grid->GetPane()->GetVisibleRows();
    long repaints = 0;
    grid->cells = 0;
    for (auto _ : state)
    {
        // A page or more repaints the whole pane: one full repaint per step.
        if (grid->GetPane()->GetFirstRow() + 2 * page > rows)
            grid->GotoTop();
        else
            grid->MoveVerticalRel(page);
        ++repaints;
    }
    state.counters["rows"] = rows;
    state.counters["cells/repaint"] = repaints ? static_cast<double>(grid->cells) / repaints : 0;
    state.SetItemsProcessed(repaints);
    grid->SetDataSource(nullptr);
}
BENCHMARK(PageByPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application("gridbench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
