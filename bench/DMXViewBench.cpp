// The "DMX Out" view's update on a levels tick while every one of the 4,096 output bytes changes between
// ticks: the copy of the output, the comparison of the shown universe and the repaint of its changed
// cells (which must stay within 2 ms), with the cells marked per update (only the shown universe's).
//     bin/DMXViewBench --benchmark_counters_tabular=true

#include "kscore/engine/LightingEngine.h"
#include "kscore/views/DMXOutView.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <QtCore/QObject>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Counts the paint events of the pane and the rectangles they cover.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    long paints = 0;
    long rectangles = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
        {
            ++paints;
            rectangles += static_cast<QPaintEvent *>(event)->region().rectCount();
        }
        return false;
    }
};

void OutViewTick(benchmark::State &state)
{
    ShowWorld world;
    KestraneDocument *show = world.NewShow();
    LightingEngine &engine = *show->GetLightingEngine();
    COMPtr<IDocument> document = QueryAs<IDocument>(static_cast<IKestraneDocument *>(show));
    TWindow frame(nullptr, "bench");
    frame.Attr.W = 900;
    frame.Attr.H = 700;
    auto *view = new DMXOutView(&frame, document.get(), nullptr);
    frame.Create();
    view->MoveWindow(0, 0, 900, 700, true);
    frame.Show(SW_SHOW);
    QApplication::processEvents();
    PaintCount count(view->Levels().Pane().GetWidget());

    std::vector<TimedFadeList::Target> targets(4096);
    long updates = 0;
    BYTE level = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Every dimmer moves to a new level: a fade of at most a second, then the passes to its end.
        level = static_cast<BYTE>(level + 37);
        for (DWORD d = 0; d < targets.size(); ++d)
            targets[d] = {d, static_cast<BYTE>(level + d)};
        engine.Face().StartChannelFades(targets.data(), static_cast<DWORD>(targets.size()));
        for (int pass = 0; pass < 105; ++pass)
        {
            world.clock.Advance(10'000);
            engine.Pass().RunPass();
        }
        state.ResumeTiming();
        view->RefreshLevels();
        UpdateWindow(*view);
        ++updates;
    }
    state.counters["visible cells"] =
        (view->Levels().Pane().GetVisibleRows() + 1) * view->Levels().Pane().GetColumns();
    state.counters["rects/update"] = updates ? static_cast<double>(count.rectangles) / updates : 0;
    state.counters["paints/update"] = updates ? static_cast<double>(count.paints) / updates : 0;
    state.SetItemsProcessed(updates);
}
BENCHMARK(OutViewTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application("dmxviewbench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
