// The plan printed through the printing service on a printer that writes PDF files: at 1:50 on A4 with
// 10 mm margins the page count is the tiling of the drawing's extent from its origin (pdfinfo), the first
// page rendered (pdftoppm) shows the drawing, shapes whose ends lie 10^300 m beyond a page are printed where
// they cross it, and the preview opens on the X server and is pictured. The tiling rule itself is checked on
// hand-worked areas, a plan 10^12 m wide counted without overflow; a page's scale and place on the paper on a
// table of papers, resolutions, margins and printers' edges.

#include "host/printing/PrintPreview.h"
#include "host/printing/Printout.h"
#include "host/printing/ZAFPrinter.h"
#include "kscore/plan/DrawingPrintout.h"
#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TPrinter.h"
#include "tests/common/TestSupport.h"
#include "tests/host/printing/PaperDC.h"
#include "tests/kscore/plan/PlanTestSupport.h"
#include "tests/kscore/plan/PrintedPage.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
std::string RunCommand(const std::string &command)
{
    std::string out;
    if (FILE *pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, read);
        ::pclose(pipe);
    }
    return out;
}

int PdfPageCount(const std::string &path)
{
    const std::string info = RunCommand("pdfinfo '" + path + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

int DarkPixels(const QImage &picture)
{
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += QColor(picture.pixel(x, y)).lightness() < 128;
    return dark;
}

// The plot scale 1:50.
constexpr DWORD kOneToFifty = 7;
// The plot scale 1:25.
constexpr DWORD kOneToTwentyFive = 6;

TEST(DrawingPrintoutTiling, PagesCoverTheAreaOnWholePagesFromTheOrigin)
{
    struct Case
    {
        const char *name;
        WorldRect area;
        Point origin;
        int columns;
        int rows;
        Point start;
    };
    // A printable 19 cm by 27.7 cm at 1:50: pages of 9.5 m by 13.85 m.
    const Case cases[] = {
        {"one page exactly from the origin", {0.0, 13.85, 9.5, 0.0}, {}, 1, 1, {0.0, 13.85}},
        {"an empty area at the origin", {}, {}, 0, 0, {0.0, 0.0}},
        {"an empty area inside a tile", {}, {0.5, 0.5}, 1, 1, {-9.0, 0.5}},
        {"across the origin", {-1.0, 5.0, 20.0, -1.0}, {}, 4, 2, {-9.5, 13.85}},
    };
    for (const Case &c : cases)
    {
        LayeredDrawing plan;
        plan.SetScale(DrawingScale::OfKind(kOneToFifty));
        plan.SetOrigin(c.origin);
        COMPtr<DrawingPrintout> printout(new DrawingPrintout("Plan", plan, c.area, false));
        EXPECT_EQ(printout->CountPages(0.19, 0.277), c.columns * c.rows) << c.name;
        EXPECT_EQ(printout->Columns(), c.columns) << c.name;
        EXPECT_EQ(printout->Rows(), c.rows) << c.name;
        if (c.columns)
        {
            EXPECT_NEAR(printout->Start().x, c.start.x, 1e-9) << c.name;
            EXPECT_NEAR(printout->Start().y, c.start.y, 1e-9) << c.name;
            EXPECT_NEAR(printout->PageSize().x, 9.5, 1e-9) << c.name;
        }
    }
}

TEST(DrawingPrintoutTiling, AnAreaOfMorePagesThanAPrintoutMayHaveHasNoneAndSaysHowMany)
{
    struct Case
    {
        const char *name;
        WorldRect area;
        int pages;
        // What the refusal names; empty when the area prints.
        const char *refusal;
    };
    // Pages of 9.5 m by 13.85 m at 1:50.
    const Case cases[] = {
        {"10,000 pages in a row", {0.0, 1.0, 10000 * 9.5, 0.0}, 10000, ""},
        {"10,001 pages in a row",
         {0.0, 1.0, 10001 * 9.5, 0.0},
         0,
         "takes 10,001 pages (10,001 across, 1 down)"},
        {"a plan 10^12 m wide", {0.0, 1.0, 1e12, 0.0}, 0, "takes 105,263,157,895 pages"},
        {"a plan 10^300 m wide", {-1e300, 1.0, 1e300, 0.0}, 0, "takes about 2.11e+299 pages"},
        {"a plan 10^300 m wide and high", {-1e300, 1e300, 1e300, -1e300}, 0, "more than 10^308 pages"},
        {"an empty plan", {}, 0, "nothing to print"},
    };
    for (const Case &c : cases)
    {
        LayeredDrawing plan;
        plan.SetScale(DrawingScale::OfKind(kOneToFifty));
        COMPtr<DrawingPrintout> printout(new DrawingPrintout("Plan", plan, c.area, false));
        EXPECT_EQ(printout->CountPages(0.19, 0.277), c.pages) << c.name;
        EXPECT_EQ(printout->Columns() * printout->Rows(), c.pages) << c.name;
        const std::string refusal = printout->RefusalText().narrow();
        if (*c.refusal == '\0')
            EXPECT_EQ(refusal, "") << c.name;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.name << ": " << refusal;
        if (c.pages == 0 && std::string(c.name) != "an empty plan")
        {
            EXPECT_NE(refusal.find("At 1:50"), std::string::npos) << c.name << ": " << refusal;
        }
    }
}

class PlanPrintingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(main.Create());
        application.SetMainWindow(&main);
        printer.SetOutputFile(ORX::String(Output()));
        TPrintDialog::TData &data = printer.GetSetup();
        data.PageSetupFlags = PSD_MARGINS;
        data.PaperSize = TPoint(21000, 29700);
        data.MinMargin = TRect(0, 0, 0, 0);
        data.Margin = TRect(1000, 1000, 1000, 1000);
        service = COMPtr<ZAFPrinter>(new ZAFPrinter(&application, printer));
        plan.SetScale(DrawingScale::OfKind(kOneToFifty));
        plan.AddLayer("Stage", 0xFF000000);
        for (const COMPtr<DrawingItem> &item :
             {Item<Line>(Point{0.0, 0.5}, Point{20.0, 5.0}), Item<Circle>(Point{2.0, 2.0}, 2.0),
              Item<Line>(Point{0.0, 4.0}, Point{8.0, 4.0})})
            plan.AddItem(item.get(), false);
    }
    void TearDown() override { application.ForgetMainWindow(&main); }
    std::string Output() const { return folder.file("plan.pdf"); }

    TApplication application{"planprinting"};
    TFrameWindow main{nullptr, "Main"};
    TempDir folder{"planprinting"};
    TPrinter printer{&application};
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
    COMPtr<ZAFPrinter> service;
    LayeredDrawing plan;
};

TEST_F(PlanPrintingTest, APlanAtOneToFiftyPrintsItsTilesAndShowsTheDrawing)
{
    // The extent (0, 5) to (20, 0) from the origin: three tiles of 9.5 m by 13.85 m in one row.
    COMPtr<DrawingPrintout> printout(new DrawingPrintout("Plan", plan, plan.GetExtent(), false));
    ASSERT_EQ(service->Print(printout.get(), 0), S_OK);
    EXPECT_EQ(PdfPageCount(Output()), 3);
    const WorldRect tile = printout->PageArea(0);
    EXPECT_NEAR(tile.left, 0.0, 1e-9);
    EXPECT_NEAR(tile.top, 13.85, 1e-9);
    EXPECT_NEAR(tile.right, 9.5, 1e-9);
    EXPECT_NEAR(tile.bottom, 0.0, 1e-9);
    // The first page holds the circle and two lines, the last only the long line's end: both show their
    // frame, the first much more ink besides.
    struct Case
    {
        const char *name;
        int page;
    };
    const Case cases[] = {{"the first page", 1}, {"the last page", 3}};
    int ink[2] = {0, 0};
    for (const Case &c : cases)
    {
        const std::string prefix = folder.file("page" + std::to_string(c.page));
        RunCommand("pdftoppm -r 40 -f " + std::to_string(c.page) + " -l " + std::to_string(c.page) +
                   " -singlefile -png '" + Output() + "' '" + prefix + "' 2>/dev/null");
        const QImage picture(QString::fromStdString(prefix + ".png"));
        ASSERT_FALSE(picture.isNull()) << c.name;
        if (c.page == 1)
        {
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/plan-printed-page-1.png");
        }
        ink[&c - cases] = DarkPixels(picture);
        EXPECT_GT(ink[&c - cases], 100) << c.name << ": the frame";
    }
    EXPECT_GT(ink[0], ink[1] + 100);
}

TEST_F(PlanPrintingTest, ThePreviewOpensAndShowsTheTiles)
{
    int shown = 0;
    script.WorkModalWindow([&](TWindow &window) {
        ZorbelPreviewWin *preview = nullptr;
        for (TWindow *child : window.GetChildren())
            if (auto *p = dynamic_cast<ZorbelPreviewWin *>(child))
                preview = p;
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->IsWindowVisible());
        shown = preview->GetPagesShown();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        EXPECT_TRUE(
            preview->GetWidget()->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/plan-print-preview.png"));
        preview->SendMessage(WM_COMMAND, CM_DONE);
    });
    COMPtr<DrawingPrintout> printout(new DrawingPrintout("Plan", plan, plan.GetExtent(), false));
    ASSERT_EQ(service->PrintPreview(printout.get()), S_OK);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(script.Surprises().empty());
}

// A 3 m square at 1:25, which prints 120 mm wide and high, printed through the printing service's page on
// a table of papers, resolutions and printers' edges (a file's printer prints to the paper's edges, a
// queue's not within 18 pt of the sides and 36 pt of the top and foot, turned with the paper): the square
// measures 120 mm across and down, and the page's frame, the tile, lies on the part of the paper that the
// margins and the edge leave, from its top-left corner to its bottom edge, on paper counted from the
// paper's edges. A page was drawn with one pixel size across and another down, stretching the tile counted
// on the paper less the margins into a body that a footer band (printed with nothing) and the queue's edge
// made smaller.
TEST_F(PlanPrintingTest, APagePrintsAtThePlotScaleAndItsTileFillsThePrintablePaper)
{
    struct Case
    {
        const char *name;
        int dotsPerInch;
        // In hundredths of a millimetre.
        TPoint paper;
        TRect edge;
        TRect margins;
    };
    const TRect file(0, 0, 0, 0);
    const TRect queueUpright(635, 1270, 635, 1270);
    const TRect queueAcross(1270, 635, 1270, 635);
    const Case cases[] = {
        {"A4 upright into a file, no margins, 100 dpi", 100, {21000, 29700}, file, {}},
        {"A4 upright into a file, margins of 30, 40, 15 and 20 mm, 300 dpi",
         300,
         {21000, 29700},
         file,
         {3000, 4000, 1500, 2000}},
        {"A4 across into a file, no margins, 120 dpi", 120, {29700, 21000}, file, {}},
        {"A4 upright on a queue, no margins, 300 dpi", 300, {21000, 29700}, queueUpright, {}},
        {"A4 across on a queue, no margins, 150 dpi", 150, {29700, 21000}, queueAcross, {}},
        {"A4 upright on a queue, margins past its edge, 200 dpi",
         200,
         {21000, 29700},
         queueUpright,
         {3000, 4000, 1500, 2000}},
        {"A4 across on a queue, 3 mm margins inside its edge, 300 dpi",
         300,
         {29700, 21000},
         queueAcross,
         {300, 300, 300, 300}},
        {"US Letter upright on a queue, a top margin past its edge, 72 dpi",
         72,
         {21590, 27940},
         queueUpright,
         {0, 2500, 0, 0}},
    };
    for (const Case &c : cases)
    {
        const auto pixels = [&c](LONG hundredths) {
            return static_cast<int>(hundredths * c.dotsPerInch / 2540);
        };
        const auto millimetres = [&c](double pixels) { return pixels * 25.4 / c.dotsPerInch; };
        const PaperDC::Edges edges{pixels(c.edge.left), pixels(c.edge.top), pixels(c.edge.right),
                                   pixels(c.edge.bottom)};
        const int paperWidth = pixels(c.paper.x);
        const int paperHeight = pixels(c.paper.y);
        // The printable part with a border of a few pixels round it, where a frame on its outermost pixels
        // spills half its pen.
        constexpr int kBorder = 4;
        QImage printable(paperWidth - edges.left - edges.right + 2 * kBorder,
                         paperHeight - edges.top - edges.bottom + 2 * kBorder, QImage::Format_RGB32);
        printable.fill(Qt::white);
        TPrintDialog::TData setup;
        setup.PageSetupFlags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
        setup.PaperSize = c.paper;
        setup.MinMargin = c.edge;
        setup.Margin = c.margins;

        LayeredDrawing plan;
        plan.SetScale(DrawingScale::OfKind(kOneToTwentyFive));
        plan.AddLayer("Stage", 0xFF000000);
        plan.AddItem(Item<RectangleItem>(Point{0.5, 3.5}, Point{3.5, 0.5}).get(), false);
        COMPtr<DrawingPrintout> printout(new DrawingPrintout(ORX::String(), plan, plan.GetExtent(), false));
        Printout job(&setup, printout.get(), true);
        {
            PaperDC dc(printable, c.dotsPerInch, paperWidth, paperHeight, edges);
            dc.GetPainter().translate(kBorder, kBorder);
            job.SetPrintParams(&dc, dc.GetPageSize());
            ASSERT_EQ(job.GetPageCount(), 1) << c.name;
            TRect rect;
            job.PrintPage(1, rect, 0);
        }
        // The tile on the paper, in millimetres from its top-left corner: inside the wider of margin and
        // edge.
        const double left = std::max(c.margins.left, c.edge.left) / 100.0;
        const double top = std::max(c.margins.top, c.edge.top) / 100.0;
        const double right = (c.paper.x - std::max(c.margins.right, c.edge.right)) / 100.0;
        const double bottom = (c.paper.y - std::max(c.margins.bottom, c.edge.bottom)) / 100.0;
        // The square's middle, 2 m from the tile's left and bottom edges, 80 mm at 1:25.
        const double middleX = left + 80.0;
        const double middleY = bottom - 80.0;
        const auto onPicture = [&](double x, double y) {
            return QPoint(static_cast<int>(x * c.dotsPerInch / 25.4) - edges.left + kBorder,
                          static_cast<int>(y * c.dotsPerInch / 25.4) - edges.top + kBorder);
        };
        // Across and down through the square's middle, on the paper: the frame's edge, the square's two sides
        // and the frame's other edge.
        const std::vector<double> across =
            DarkRuns(printable, QPoint(0, onPicture(0.0, middleY).y()), QPoint(1, 0), printable.width());
        const std::vector<double> down =
            DarkRuns(printable, QPoint(onPicture(middleX, 0.0).x(), 0), QPoint(0, 1), printable.height());
        ASSERT_EQ(across.size(), 4u) << c.name;
        ASSERT_EQ(down.size(), 4u) << c.name;
        EXPECT_NEAR(millimetres(across[2] - across[1]), 120.0, 0.5) << c.name << ": the square across";
        EXPECT_NEAR(millimetres(down[2] - down[1]), 120.0, 0.5) << c.name << ": the square down";
        const double slack = millimetres(2.5);
        const auto onPaperX = [&](double run) { return millimetres(run - kBorder + edges.left); };
        const auto onPaperY = [&](double run) { return millimetres(run - kBorder + edges.top); };
        EXPECT_NEAR(onPaperX(across[0]), left, slack) << c.name << ": the frame's left edge";
        EXPECT_NEAR(onPaperX(across[3]), right, slack) << c.name << ": the frame's right edge";
        EXPECT_NEAR(onPaperY(down[0]), top, slack) << c.name << ": the frame's top edge";
        EXPECT_NEAR(onPaperY(down[3]), bottom, slack) << c.name << ": the frame's bottom edge";
    }
}
} // namespace

namespace {
// Lines and shapes whose ends lie far beyond the page (10^20 and 10^300 m) but which cross it are printed
// where they cross it: a page at 1:50 centred on the drawing's origin, rendered from the PDF file, shows a
// line through the origin with ends 10^300 m out, a level line reaching 10^20 m and a rectangle's edge of a
// rectangle 10^300 m across, and nothing away from them.
TEST_F(PlanPrintingTest, ShapesWithFarEndsThatCrossAPageArePrintedOnIt)
{
    LayeredDrawing far;
    far.SetScale(DrawingScale::OfKind(kOneToFifty));
    far.AddLayer("Stage", 0xFF000000);
    // A page of 9.5 m by 13.85 m centred on (0, 0).
    far.SetOrigin({-4.75, -6.925});
    for (const COMPtr<DrawingItem> &item : {Item<Line>(Point{-1e300, -1e300}, Point{1e300, 1e300}),
                                            Item<Line>(Point{-1e20, 3.0}, Point{1e20, 3.0}),
                                            Item<RectangleItem>(Point{-2.25, 1e300}, Point{1e300, -1e300})})
        far.AddItem(item.get(), false);
    // Without a title, as the plan's view prints: no header takes room from the page.
    COMPtr<DrawingPrintout> printout(new DrawingPrintout(ORX::String(), far, {-1.0, 1.0, 1.0, -1.0}, false));
    ASSERT_EQ(service->Print(printout.get(), 0), S_OK);
    ASSERT_EQ(PdfPageCount(Output()), 1);
    constexpr int kDotsPerInch = 100;
    const std::string prefix = folder.file("far");
    RunCommand("pdftoppm -r " + std::to_string(kDotsPerInch) + " -singlefile -png '" + Output() + "' '" +
               prefix + "' 2>/dev/null");
    const QImage page(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(page.isNull());
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    page.save(QString(KESTRANE_ARTIFACT_DIR) + "/plan-printed-far-ends.png");
    // The page's frame, the tile's edges: the first dark pixels from each side through the page's middle.
    const auto dark = [&page](int x, int y) { return QColor(page.pixel(x, y)).lightness() < 160; };
    int left = 0;
    int right = page.width() - 1;
    int top = 0;
    int bottom = page.height() - 1;
    while (left < page.width() - 1 && !dark(left, page.height() / 2))
        ++left;
    while (right > 0 && !dark(right, page.height() / 2))
        --right;
    while (top < page.height() - 1 && !dark(page.width() / 2, top))
        ++top;
    while (bottom > 0 && !dark(page.width() / 2, bottom))
        --bottom;
    // About 20 mm to the metre at 1:50 across the page's 190 mm.
    ASSERT_NEAR(right - left, 190.0 * kDotsPerInch / 25.4, 5.0);
    // A drawing point on the rendered page, through the tile's edges.
    const auto at = [&](Point p) {
        return QPoint(static_cast<int>(std::lround(left + (p.x + 4.75) / 9.5 * (right - left))),
                      static_cast<int>(std::lround(top + (6.925 - p.y) / 13.85 * (bottom - top))));
    };
    const auto inkedNear = [&](QPoint where) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (page.rect().contains(where + QPoint(dx, dy)) && dark(where.x() + dx, where.y() + dy))
                    return true;
        return false;
    };
    struct Case
    {
        const char *name;
        Point point;
        bool inked;
    };
    const Case cases[] = {
        {"the far diagonal, down left", {-3.0, -3.0}, true},
        {"the far diagonal, up right", {2.0, 2.0}, true},
        {"the level line, left", {-4.0, 3.0}, true},
        {"the level line, right", {4.0, 3.0}, true},
        {"the rectangle's edge, low", {-2.25, -5.0}, true},
        {"the rectangle's edge, high", {-2.25, 5.0}, true},
        {"between the lines", {-3.5, 1.5}, false},
        {"right of the diagonal", {2.0, -1.0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inkedNear(at(c.point)), c.inked) << c.name;
}
} // namespace
