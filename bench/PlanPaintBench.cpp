// A plan of 500 fixture symbols (a circle and a beam line each), 2,000 lines and 200 text boxes drawn as
// a whole frame: on the screen pane (run it under the test X server for a real window; offscreen
// otherwise), and on the print canvas to an A4 page image at 300 dpi with three-pixel lines. The pane
// repaints every 40 ms, so a screen frame must stay under 20 ms. The same plan with one line 10^12 m away,
// after Zoom All, and an empty plan zoomed out twenty times, draw a frame in about the same time: the
// page boundaries and the grid are thinned to a few lines and no coordinate leaves the device's range:
//     bin/PlanPaintBench --benchmark_counters_tabular=true

#include "kscore/plan/DeviceCanvess.h"
#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/ItemPainting.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/ReferencedItem.h"
#include "kscore/plan/model/TextItem.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TMemoryDC.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {
constexpr int kSymbols = 500;
constexpr int kLines = 2000;
constexpr int kTexts = 200;

// A fixture's symbol on the plan.
class BenchSymbol final : public ReferencedItem
{
public:
    explicit BenchSymbol(IDrawing *symbol) : ReferencedItem(symbol) {}
    COMPtr<DrawingItem> Clone() const override { return COMPtr<DrawingItem>(new BenchSymbol(*this)); }
    WORD ClassNumber() const override { return 40; }

private:
    BenchSymbol(const BenchSymbol &) = default;
};

struct BenchPlan
{
    BenchPlan()
    {
        plan.AddLayer("Rig", 0xFF000000);
        symbol = new CDrawing();
        symbol->AddItem(COMPtr<DrawingItem>(new Circle({0.0, 0.0}, 0.15)).get(), false);
        symbol->AddItem(COMPtr<DrawingItem>(new Line({0.0, 0.0}, {0.0, 0.4})).get(), false);
        for (int i = 0; i < kSymbols; ++i)
        {
            COMPtr<DrawingItem> light(new BenchSymbol(symbol.get()));
            light->MoveTo(Point{-12.0 + (i % 50) * 0.5, -6.0 + (i / 50) * 1.2});
            plan.AddItem(light.get(), false);
        }
        for (int i = 0; i < kLines; ++i)
        {
            const double y = -10.0 + i * 0.01;
            plan.AddItem(COMPtr<DrawingItem>(new Line({-15.0, y}, {15.0, y + 0.5})).get(), false);
        }
        for (int i = 0; i < kTexts; ++i)
        {
            COMPtr<TextItem> text(new TextItem());
            text->SetText("Truss " + std::to_string(i));
            text->PointsMutable() = {{-14.0 + (i % 20) * 1.4, 9.0 - (i / 20) * 0.8},
                                     {-13.0 + (i % 20) * 1.4, 8.6 - (i / 20) * 0.8}};
            plan.AddItem(text.get(), false);
        }
    }
    LayeredDrawing plan;
    COMPtr<CDrawing> symbol;
};

BenchPlan &Plan()
{
    static BenchPlan *const plan = new BenchPlan;
    return *plan;
}

// A frame of the pane on its own window, after the view was set by the set-up.
void PaneFrames(benchmark::State &state, Drawing &drawing, const std::function<void(DrawingPane &)> &setUp)
{
    TWindow host(nullptr, "bench");
    auto *control = new DrawingControl(nullptr, &drawing, &host);
    host.Create();
    host.MoveWindow(0, 0, 1280, 900);
    control->MoveWindow(0, 0, 1280, 900);
    host.Show(SW_SHOW);
    QApplication::processEvents();
    DrawingPane *pane = control->GetPane();
    setUp(*pane);
    for (auto _ : state)
        pane->RepaintNow();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void ScreenFrame(benchmark::State &state)
{
    PaneFrames(state, Plan().plan, [](DrawingPane &pane) { pane.ZoomAll(); });
}
BENCHMARK(ScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bench plan and one stray line 10^12 m away, Zoom All: the view's extent is 10^12 m.
void FarExtentFrame(benchmark::State &state)
{
    static LayeredDrawing *const far = [] {
        auto *plan = new LayeredDrawing;
        plan->AddLayer("Rig", 0xFF000000);
        for (const COMPtr<DrawingItem> &item : Plan().plan.Items())
            plan->AddItem(item->Clone().get(), false);
        plan->AddItem(COMPtr<DrawingItem>(new Line({1e12, 1e12}, {1e12 + 1.0, 1e12})).get(), false);
        return plan;
    }();
    PaneFrames(state, *far, [](DrawingPane &pane) { pane.ZoomAll(); });
}
BENCHMARK(FarExtentFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// An empty plan zoomed out twenty times from where a view opens.
void ZoomedOutFrame(benchmark::State &state)
{
    static LayeredDrawing *const empty = new LayeredDrawing;
    PaneFrames(state, *empty, [](DrawingPane &pane) {
        for (int i = 0; i < 20; ++i)
            pane.DrawingView::ZoomOut();
    });
}
BENCHMARK(ZoomedOutFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintPage(benchmark::State &state)
{
    // A4 at 300 dpi.
    TBitmap page(2480, 3508);
    TMemoryDC dc(page);
    DeviceCanvess canvas(true);
    canvas.PushDC(dc);
    canvas.SetViewport(TRect(0, 0, 2480, 3508));
    canvas.SetPixelSize(0.0254 / 300, 0.0254 / 300);
    canvas.SetScale(0.02, {0.0, 0.0});
    for (auto _ : state)
    {
        dc.FillRect(TRect(0, 0, 2480, 3508), TBrush(TColor::White));
        DrawDrawing(Plan().plan, canvas, nullptr, render::kNoGrips);
    }
    canvas.PopDC();
}
BENCHMARK(PrintPage)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application("planpaintbench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
