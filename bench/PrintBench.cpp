// Printouts into PDF files and their first preview page, as the printing service makes them: the fixture
// list of 162 lights (the Fixtures view's Print, three upright A4 pages) in 3 copies, and the plan of 200
// lights (a circle and a beam line each, with their names) in 3 copies. Each reports its time per job and
// the file's size; the preview its time for the first page drawn into a window's picture. Targets: a job
// at most 1 MB and 2 s, a first preview page under 1 s:
//     bin/PrintBench --benchmark_counters_tabular=true

#include "host/printing/Printout.h"
#include "kscore/plan/DrawingPrintout.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/ReferencedItem.h"
#include "kscore/plan/model/TextItem.h"
#include "kscore/reports/Reports.h"
#include "kscore/reports/ZAFReportPrintout.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TPreviewWin.h"
#include "platform/owl/TPrintDC.h"
#include "platform/owl/TPrinter.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {
constexpr int kLights = 162;
constexpr int kPlanLights = 200;
constexpr int kCopies = 3;

// The fixture list as the Fixtures view builds it: the grid's twelve columns at their default widths in
// average characters, a title row and a row a light.
ReportLayout &FixtureList()
{
    static ReportLayout *const layout = [] {
        auto *made = new ReportLayout;
        auto table = std::make_shared<StringTableDataSource>();
        const char *titles[] = {"Fixture",  "Channel",   "Group",     "Template",  "Colour",    "Type",
                                "Position", "Wayline 1", "Wayline 2", "Wayline 3", "Wayline 4", "Dimmer"};
        for (unsigned column = 0; column < 12; ++column)
            table->SetCell(column, 0, ORX::String(titles[column]));
        for (int light = 0; light < kLights; ++light)
        {
            const unsigned row = static_cast<unsigned>(light) + 1;
            const std::string number = std::to_string(light + 1);
            table->SetCell(0, row, ORX::String(("Wash " + number).c_str()));
            table->SetCell(1, row, ORX::String(number.c_str()));
            table->SetCell(2, row, ORX::String("Front"));
            table->SetCell(3, row, ORX::String("PC 1kW"));
            table->SetCell(4, row, ORX::String("L201"));
            table->SetCell(5, row, ORX::String("Dimmer"));
            table->SetCell(6, row, ORX::String(light % 2 ? "LX1" : "FOH"));
            table->SetCell(11, row, ORX::String(("1:" + number).c_str()));
        }
        BuildFixtureList(std::move(table), {14, 8, 8, 10, 8, 10, 10, 9, 9, 9, 9, 8}, *made);
        return made;
    }();
    return *layout;
}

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

// 200 lights on ten bars of a 10 x 6 m rig, each with its name.
LayeredDrawing &Plan()
{
    static LayeredDrawing *const plan = [] {
        auto *made = new LayeredDrawing;
        made->AddLayer("Rig", 0xFF000000);
        static COMPtr<CDrawing> symbol(new CDrawing());
        symbol->AddItem(COMPtr<DrawingItem>(new Circle({0.0, 0.0}, 0.15)).get(), false);
        symbol->AddItem(COMPtr<DrawingItem>(new Line({0.0, 0.0}, {0.0, 0.4})).get(), false);
        for (int i = 0; i < kPlanLights; ++i)
        {
            const double x = -5.0 + (i % 20) * 0.5;
            const double y = -3.0 + (i / 20) * 0.6;
            COMPtr<DrawingItem> light(new BenchSymbol(symbol.get()));
            light->MoveTo(Point{x, y});
            made->AddItem(light.get(), false);
            COMPtr<TextItem> text(new TextItem());
            text->SetText(std::to_string(i + 1));
            text->PointsMutable() = {{x - 0.1, y - 0.2}, {x + 0.1, y - 0.28}};
            made->AddItem(text.get(), false);
        }
        for (int bar = 0; bar < 10; ++bar)
            made->AddItem(
                COMPtr<DrawingItem>(new Line({-5.2, -3.1 + bar * 0.6}, {5.2, -3.1 + bar * 0.6})).get(),
                false);
        return made;
    }();
    return *plan;
}

// A printer writing A4 (upright, or across) into a PDF file, the copies the job's.
struct PdfPrinter
{
    explicit PdfPrinter(bool across)
    {
        TPrintDialog::TData &data = printer.GetSetup();
        data.PageSetupFlags = PSD_MARGINS;
        data.PaperSize = across ? TPoint(29700, 21000) : TPoint(21000, 29700);
        data.MinMargin = TRect(0, 0, 0, 0);
        data.Margin = TRect(1000, 1000, 1000, 1000);
        data.Copies = kCopies;
        data.Flags |= PD_COLLATE;
        printer.SetOutputFile(ORX::String(file));
    }
    QTemporaryDir folder;
    std::string file = folder.filePath("print.pdf").toStdString();
    TPrinter printer;
};

void PrintJobs(benchmark::State &state, IZAFPrintout *printout, bool across)
{
    PdfPrinter pdf(across);
    for (auto _ : state)
    {
        std::filesystem::remove(pdf.file);
        Printout job(&pdf.printer.GetSetup(), printout, true);
        if (!pdf.printer.Print(nullptr, job, false))
            state.SkipWithError("the job did not print");
    }
    const double bytes = static_cast<double>(std::filesystem::file_size(pdf.file));
    state.counters["MB"] = bytes / 1e6;
}

void PreviewFirstPage(benchmark::State &state, IZAFPrintout *printout, bool across)
{
    PdfPrinter pdf(across);
    TPrintDC printer(pdf.printer.GetSetup());
    Printout job(&pdf.printer.GetSetup(), printout, true);
    // As the preview window does before it shows a page.
    job.SetPrintParams(&printer, printer.GetPageSize());
    // The preview page of a 1280 x 900 window.
    QImage window(across ? 1100 : 550, 778, QImage::Format_RGB32);
    for (auto _ : state)
    {
        window.fill(Qt::white);
        TDC dc(window);
        if (!TPreviewPage::DrawPrintoutPage(dc, TRect(0, 0, window.width(), window.height()), job, printer,
                                            1))
            state.SkipWithError("no first page");
    }
}

void FixtureListPrint(benchmark::State &state)
{
    COMPtr<ZAFReportPrintout> printout(new ZAFReportPrintout(FixtureList()));
    PrintJobs(state, printout.get(), false);
    state.counters["pages"] = printout->Pagination().PageCount();
}
BENCHMARK(FixtureListPrint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void FixtureListPreview(benchmark::State &state)
{
    COMPtr<ZAFReportPrintout> printout(new ZAFReportPrintout(FixtureList()));
    PreviewFirstPage(state, printout.get(), false);
}
BENCHMARK(FixtureListPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void PlanPrint(benchmark::State &state)
{
    COMPtr<DrawingPrintout> printout(
        new DrawingPrintout(ORX::String("Plan"), Plan(), Plan().GetExtent(), false));
    PrintJobs(state, printout.get(), true);
}
BENCHMARK(PlanPrint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void PlanPreview(benchmark::State &state)
{
    COMPtr<DrawingPrintout> printout(
        new DrawingPrintout(ORX::String("Plan"), Plan(), Plan().GetExtent(), false));
    PreviewFirstPage(state, printout.get(), true);
}
BENCHMARK(PlanPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application("printbench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
